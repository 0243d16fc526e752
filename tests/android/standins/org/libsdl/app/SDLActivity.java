package org.libsdl.app;

import android.app.Activity;
import android.view.ViewGroup;

public class SDLActivity extends Activity {
  protected static ViewGroup mLayout;

  protected String[] getLibraries() { return new String[0]; }

  protected String[] getArguments() { return new String[0]; }
}
