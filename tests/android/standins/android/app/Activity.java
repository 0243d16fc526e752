package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;

public class Activity extends Context {
  protected void onCreate(Bundle savedInstanceState) {}

  protected void onDestroy() {}

  public void onBackPressed() {}

  protected void onActivityResult(int requestCode, int resultCode, Intent data) {}

  public void startActivity(Intent intent) {}

  public void startActivityForResult(Intent intent, int requestCode) {}

  public final void runOnUiThread(Runnable action) {}
}
