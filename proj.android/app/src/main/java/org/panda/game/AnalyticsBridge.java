package org.panda.game;

/**
 * The analytics calls native code makes, forwarded to the installed tracker (an analytics
 * service's client). With no tracker they do nothing.
 */
public final class AnalyticsBridge {
  /** An analytics service's client. */
  public interface Tracker {
    void setTrackerWithTrackingId(String trackingId);

    void sendScreen(String screenName);

    void sendEvent(String category, String action, String label, int value);

    void setCustomDimension(int index, String text);

    void setDispatchInterval(int seconds);

    void setTrackUncaughtExceptions(boolean flag);
  }

  private static volatile Tracker tracker;

  private AnalyticsBridge() {}

  public static void setTracker(Tracker t) {
    tracker = t;
  }

  /** Native: "setTrackerWithTrackingId", "(Ljava/lang/String;)V". */
  public static void setTrackerWithTrackingId(String trackingId) {
    Tracker t = tracker;
    if (t != null) t.setTrackerWithTrackingId(trackingId);
  }

  /** Native: "sendScreen", "(Ljava/lang/String;)V". */
  public static void sendScreen(String screenName) {
    Tracker t = tracker;
    if (t != null) t.sendScreen(screenName);
  }

  /** Native: "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V". */
  public static void sendEvent(String category, String action, String label, int value) {
    Tracker t = tracker;
    if (t != null) t.sendEvent(category, action, label, value);
  }

  /** Native: "setCustomDimension", "(ILjava/lang/String;)V". */
  public static void setCustomDimension(int index, String text) {
    Tracker t = tracker;
    if (t != null) t.setCustomDimension(index, text);
  }

  /** Native: "setDispatchInterval", "(I)V". */
  public static void setDispatchInterval(int seconds) {
    Tracker t = tracker;
    if (t != null) t.setDispatchInterval(seconds);
  }

  /** Native: "setTrackUncaughtExceptions", "(Z)V". */
  public static void setTrackUncaughtExceptions(boolean flag) {
    Tracker t = tracker;
    if (t != null) t.setTrackUncaughtExceptions(flag);
  }
}
