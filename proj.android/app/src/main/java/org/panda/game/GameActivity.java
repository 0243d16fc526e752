package org.panda.game;

/**
 * The game activity's static methods that native code calls: the more-games promotion button,
 * the main-screen flag, the game language and the activity instance. The running Android
 * activity installs itself as the host; with no host the calls only keep their state.
 */
public final class GameActivity {
  /** What the running activity does for these calls. */
  public interface Host {
    void setMoreButtonVisible(boolean visible);

    /** Whether the title screen is showing as the main screen. */
    void setMainScreen(boolean mainScreen);

    /** The game's language, 0..11, as the game numbers them. */
    void setGameLanguage(int languageId);

    /** The activity object handed back to native code. */
    Object activity();
  }

  private static volatile Host host;
  private static volatile boolean moreButtonVisible;
  private static volatile boolean mainScreen;
  private static volatile int gameLanguage = -1;

  private GameActivity() {}

  public static void setHost(Host h) {
    host = h;
    if (h != null) {
      h.setMoreButtonVisible(moreButtonVisible);
      h.setMainScreen(mainScreen);
      if (gameLanguage >= 0) h.setGameLanguage(gameLanguage);
    }
  }

  /** Native: "showMore", "()Ljava/lang/Object;". */
  public static Object showMore() {
    moreButtonVisible = true;
    Host h = host;
    if (h != null) h.setMoreButtonVisible(true);
    return getInstance();
  }

  /** Native: "hideMore", "()Ljava/lang/Object;". */
  public static Object hideMore() {
    moreButtonVisible = false;
    Host h = host;
    if (h != null) h.setMoreButtonVisible(false);
    return getInstance();
  }

  /** Native: "mainScreenTrue", "()Ljava/lang/Object;". */
  public static Object mainScreenTrue() {
    return setMainScreen(true);
  }

  /** Native: "mainScreenFalse", "()Ljava/lang/Object;". */
  public static Object mainScreenFalse() {
    return setMainScreen(false);
  }

  /** Native: "getInstance", "()Ljava/lang/Object;": the running activity, or null. */
  public static Object getInstance() {
    Host h = host;
    return h == null ? null : h.activity();
  }

  /** Native: "call_multilang", "(Ljava/lang/String;)V", with the decimal text of the id. */
  public static void call_multilang(String text) {
    int id = parseLanguageId(text);
    if (id < 0) return;  // not a game language: the last good one stays
    gameLanguage = id;
    Host h = host;
    if (h != null) h.setGameLanguage(id);
  }

  /** The language id in a decimal text, 0..11, or -1. */
  public static int parseLanguageId(String text) {
    if (text == null) return -1;
    String t = text.trim();
    if (t.isEmpty() || t.length() > 2) return -1;
    int id = 0;
    for (int i = 0; i < t.length(); i++) {
      char c = t.charAt(i);
      if (c < '0' || c > '9') return -1;
      id = id * 10 + (c - '0');
    }
    return id <= 11 ? id : -1;
  }

  public static boolean isMoreButtonVisible() {
    return moreButtonVisible;
  }

  public static boolean isMainScreen() {
    return mainScreen;
  }

  /** The last language the game reported, or -1. */
  public static int gameLanguage() {
    return gameLanguage;
  }

  private static Object setMainScreen(boolean on) {
    mainScreen = on;
    Host h = host;
    if (h != null) h.setMainScreen(on);
    return getInstance();
  }
}
