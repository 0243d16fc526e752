package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import java.io.File;

public abstract class Context {
  public File getFilesDir() { return null; }

  public File getCacheDir() { return null; }

  public AssetManager getAssets() { return null; }

  public PackageManager getPackageManager() { return null; }

  public String getPackageName() { return null; }

  public final String getString(int resId) { return null; }
}
