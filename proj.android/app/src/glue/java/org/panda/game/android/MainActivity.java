package org.panda.game.android;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.view.Gravity;
import android.view.View;
import android.widget.Button;
import android.widget.RelativeLayout;
import androidx.core.content.FileProvider;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import org.panda.engine.android.EngineActivityBase;
import org.panda.game.AnalyticsBridge;
import org.panda.game.GameActivity;
import org.panda.game.NativeBridge;
import org.panda.game.R;

/**
 * The app's main activity: the host of the game's static calls (the more-games button, the
 * main-screen flag, the game language, the share sheet) on top of the engine's activity.
 */
public class MainActivity extends EngineActivityBase
    implements GameActivity.Host, NativeBridge.Host {
  private static final int REQUEST_SHARE = 1;

  private Button moreButton;

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    moreButton = new Button(this);
    moreButton.setText(R.string.more_games);
    moreButton.setVisibility(View.GONE);
    moreButton.setOnClickListener(v -> openMoreGames());
    RelativeLayout.LayoutParams place = new RelativeLayout.LayoutParams(
        RelativeLayout.LayoutParams.WRAP_CONTENT, RelativeLayout.LayoutParams.WRAP_CONTENT);
    place.addRule(RelativeLayout.ALIGN_PARENT_TOP);
    place.addRule(RelativeLayout.ALIGN_PARENT_RIGHT);
    moreButton.setGravity(Gravity.CENTER);
    mLayout.addView(moreButton, place);

    AnalyticsBridge.setTracker(new LogcatTracker());
    NativeBridge.setHost(this);
    GameActivity.setHost(this);  // replays the state the game has already set
  }

  @Override
  protected void onDestroy() {
    GameActivity.setHost(null);
    NativeBridge.setHost(null);
    super.onDestroy();
  }

  // ---- GameActivity.Host (called on the game thread) ----

  @Override
  public void setMoreButtonVisible(boolean visible) {
    runOnUiThread(() -> {
      boolean shown = visible && !getString(R.string.more_games_url).isEmpty();
      if (moreButton != null) moreButton.setVisibility(shown ? View.VISIBLE : View.GONE);
    });
  }

  @Override
  public void setMainScreen(boolean mainScreen) {
    Log.d(TAG, "Main screen: " + mainScreen);
  }

  @Override
  public void setGameLanguage(int languageId) {
    Log.d(TAG, "Game language: " + languageId);
  }

  @Override
  public Object activity() {
    return this;
  }

  // ---- NativeBridge.Host ----

  @Override
  public File writableDirectory() {
    return getFilesDir();
  }

  @Override
  public void shareImage(File picture) {
    runOnUiThread(() -> {
      Uri uri;
      try {
        uri = FileProvider.getUriForFile(this, getPackageName() + ".share", copyToShare(picture));
      } catch (IOException | IllegalArgumentException e) {
        Log.w(TAG, "Cannot hand out the picture " + picture, e);
        NativeBridge.shareFinished();
        return;
      }
      Intent send = new Intent(Intent.ACTION_SEND)
                        .setType("image/png")
                        .putExtra(Intent.EXTRA_STREAM, uri)
                        .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
      try {
        startActivityForResult(Intent.createChooser(send, getString(R.string.share)),
            REQUEST_SHARE);
      } catch (ActivityNotFoundException e) {
        Log.w(TAG, "No app to share the picture with", e);
        NativeBridge.shareFinished();
      }
    });
  }

  @Override
  protected void onActivityResult(int requestCode, int resultCode, Intent data) {
    super.onActivityResult(requestCode, resultCode, data);
    if (requestCode == REQUEST_SHARE) NativeBridge.shareFinished();
  }

  /** A copy in the one folder the file provider hands out. */
  private File copyToShare(File picture) throws IOException {
    File dir = new File(getCacheDir(), "share");
    if (!dir.isDirectory() && !dir.mkdirs()) throw new IOException("cannot make " + dir);
    File copy = new File(dir, picture.getName());
    try (InputStream in = new FileInputStream(picture);
         OutputStream out = new FileOutputStream(copy)) {
      byte[] buffer = new byte[64 * 1024];
      for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    }
    return copy;
  }

  private void openMoreGames() {
    try {
      startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(getString(R.string.more_games_url))));
    } catch (ActivityNotFoundException e) {
      Log.w(TAG, "Nothing opens " + getString(R.string.more_games_url), e);
    }
  }
}
