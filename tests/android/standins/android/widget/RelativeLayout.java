package android.widget;

import android.content.Context;
import android.view.ViewGroup;

public class RelativeLayout extends ViewGroup {
  public static final int ALIGN_PARENT_RIGHT = 11;
  public static final int ALIGN_PARENT_TOP = 10;

  public static class LayoutParams extends ViewGroup.LayoutParams {
    public LayoutParams(int width, int height) {
      super(width, height);
    }

    public void addRule(int verb) {}
  }

  public RelativeLayout(Context context) {
    super(context);
  }
}
