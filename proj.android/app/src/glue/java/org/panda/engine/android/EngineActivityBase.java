package org.panda.engine.android;

import android.app.AlertDialog;
import android.os.Bundle;
import android.util.Log;
import java.io.File;
import java.io.IOException;
import org.libsdl.app.SDLActivity;
import org.panda.engine.EngineActivity;

/**
 * The engine's activity on Android: SDL's activity runs the native game thread, draws and
 * delivers touches, keys and the app's life cycle; this class unpacks the assets it reads,
 * hands the native start its folders, and is the host of the engine's static calls.
 */
public class EngineActivityBase extends SDLActivity implements EngineActivity.Host {
  protected static final String TAG = "panda";

  private File resources;

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    // Before SDL starts the game thread, which reads them at once.
    try {
      resources = AssetInstaller.install(this);
    } catch (IOException e) {
      Log.e(TAG, "Cannot unpack the game's assets", e);
    }
    EngineActivity.setHost(this);
    super.onCreate(savedInstanceState);
  }

  @Override
  protected void onDestroy() {
    EngineActivity.setHost(null);
    super.onDestroy();
  }

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
  }

  @Override
  protected String[] getArguments() {
    String dir = resources != null ? resources.getAbsolutePath() : "";
    return new String[] {"--resources", dir, "--writable", getFilesDir().getAbsolutePath()};
  }

  /** The game handles the back key itself and never quits on it. */
  @Override
  public void onBackPressed() {}

  @Override
  public void showInterstitialAd() {
    // No advertisement network is built in: a subclass that has one shows the ad here.
    Log.d(TAG, "Interstitial advertisement asked for; no advertisement network is set up");
  }

  @Override
  public void showMessageBox(final String title, final String text) {
    runOnUiThread(() -> new AlertDialog.Builder(this)
        .setTitle(title)
        .setMessage(text)
        .setPositiveButton(android.R.string.ok, null)
        .show());
  }
}
