package org.panda.engine.android;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * The engine reads its resources from files (images, sounds, fonts, property lists), so the
 * APK's "Resources" assets are copied once per installed version into the app's own storage.
 */
final class AssetInstaller {
  private static final String ASSETS = "Resources";

  private AssetInstaller() {}

  /** The folder holding the game's resources, copied there when this version has not yet. */
  static File install(Context context) throws IOException {
    File target = new File(context.getFilesDir(), ASSETS);
    File stamp = new File(target, ".installed");
    String version = versionOf(context);
    if (stamp.isFile() && read(stamp).equals(version)) return target;
    // A copy cut short by a kill is redone whole: the stamp is written last.
    if (stamp.exists() && !stamp.delete()) throw new IOException("cannot reset " + stamp);
    copy(context.getAssets(), ASSETS, target);
    try (OutputStream out = new FileOutputStream(stamp)) {
      out.write(version.getBytes(StandardCharsets.UTF_8));
    }
    return target;
  }

  private static String versionOf(Context context) throws IOException {
    try {
      PackageInfo info =
          context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
      return String.valueOf(info.lastUpdateTime);  // changes with every install and update
    } catch (PackageManager.NameNotFoundException e) {
      throw new IOException(e);
    }
  }

  private static String read(File file) throws IOException {
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    try (InputStream in = new FileInputStream(file)) {
      byte[] buffer = new byte[256];
      for (int n; (n = in.read(buffer)) > 0;) bytes.write(buffer, 0, n);
    }
    return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
  }

  private static void copy(AssetManager assets, String path, File target) throws IOException {
    String[] children = assets.list(path);
    if (children != null && children.length > 0) {
      if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot make " + target);
      for (String child : children) copy(assets, path + "/" + child, new File(target, child));
      return;
    }
    File partial = new File(target.getPath() + ".part");
    try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(partial)) {
      byte[] buffer = new byte[64 * 1024];
      for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    }
    if (!partial.renameTo(target)) throw new IOException("cannot write " + target);
  }
}
