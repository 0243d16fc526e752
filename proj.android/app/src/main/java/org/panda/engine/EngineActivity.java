package org.panda.engine;

import java.util.Locale;

/**
 * The engine activity's static methods that native code calls. The running Android activity
 * installs itself as the host; with no host a call does nothing, so the game runs on unchanged.
 * Calls come on the engine's game thread: a host moves its work to the UI thread.
 */
public final class EngineActivity {
  /** What the running activity does for the engine. */
  public interface Host {
    /** A full-screen advertisement. */
    void showInterstitialAd();

    /** A message box with a title and a text. */
    void showMessageBox(String title, String text);
  }

  private static volatile Host host;

  private EngineActivity() {}

  public static void setHost(Host h) {
    host = h;
  }

  /** Native: "showInterstitialAd", "()V". */
  public static void showInterstitialAd() {
    Host h = host;
    if (h != null) h.showInterstitialAd();
  }

  /** Native: "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V". */
  public static void showMessageBox(String title, String text) {
    Host h = host;
    if (h != null) h.showMessageBox(title, text);
  }

  /** Native: "getCurrentLanguage", "()Ljava/lang/String;": the device's two-letter code. */
  public static String getCurrentLanguage() {
    return languageCode(Locale.getDefault());
  }

  /**
   * The locale's ISO 639 code as the game's table spells it: Android still answers the withdrawn
   * "iw", "in" and "ji" from Locale.getLanguage(), while the language tag is always current.
   */
  public static String languageCode(Locale locale) {
    String tag = locale.toLanguageTag();
    int dash = tag.indexOf('-');
    return (dash < 0 ? tag : tag.substring(0, dash)).toLowerCase(Locale.ROOT);
  }
}
