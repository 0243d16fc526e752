package org.panda.game;

import java.io.File;
import java.io.IOException;

/**
 * Saves and shares the game's picture, and carries the platform's reports into native code:
 * the banner's room, the video advertisement's availability and the end of a share. The native
 * methods may be called from any thread; the native side moves them to the game thread.
 */
public final class NativeBridge {
  /** What the running activity does for the share sheet. */
  public interface Host {
    /** The app's writable directory, where native code saves its files. */
    File writableDirectory();

    /** Opens the share sheet for the picture; calls shareFinished() when it closes. */
    void shareImage(File picture);
  }

  private static volatile Host host;

  private NativeBridge() {}

  public static void setHost(Host h) {
    host = h;
  }

  /** Native: "SaveImageAndroidJNI", "(Ljava/lang/String;)V", with the picture's file name. */
  public static void SaveImageAndroidJNI(String fileName) {
    Host h = host;
    if (h == null || fileName == null) return;
    File picture = pictureIn(h.writableDirectory(), fileName);
    if (picture != null) h.shareImage(picture);
  }

  /** The file of that name directly inside `dir`, if it is there; null for any other path. */
  public static File pictureIn(File dir, String fileName) {
    if (dir == null || fileName.isEmpty()) return null;
    File picture = new File(dir, fileName);
    try {
      File parent = picture.getCanonicalFile().getParentFile();
      if (parent == null || !parent.equals(dir.getCanonicalFile())) return null;
    } catch (IOException e) {
      return null;
    }
    return picture.isFile() ? picture : null;
  }

  /** The share sheet has closed. */
  public static void shareFinished() {
    saveShareCallback();
  }

  /** A video advertisement can now be shown. */
  public static void videoAdAvailable() {
    isAdColonyAdAvailable();
  }

  /** The video advertisement has been watched to its end. */
  public static void videoAdWatched() {
    AdColonyVideoShown();
  }

  /** The banner at the bottom now takes bannerHeight of the view's viewHeight pixels. */
  public static void bannerChanged(int bannerHeight, int viewHeight) {
    ScaleMyView(Integer.toString(scaleReport(bannerHeight, viewHeight)));
  }

  /**
   * The report for a banner: the game keeps n + 1 percent of its height, so n is the whole
   * percentage the banner leaves, less one (no banner: 99, full height).
   */
  public static int scaleReport(int bannerHeight, int viewHeight) {
    if (viewHeight <= 0) return 99;
    int banner = Math.max(0, Math.min(bannerHeight, viewHeight));
    int kept = (int) ((long) (viewHeight - banner) * 100 / viewHeight);
    return Math.max(0, kept - 1);
  }

  /** The banner's room: text holding n; the game keeps n + 1 percent of its height. */
  public static native void ScaleMyView(String n);

  public static native void isAdColonyAdAvailable();

  public static native void AdColonyVideoShown();

  public static native void saveShareCallback();
}
