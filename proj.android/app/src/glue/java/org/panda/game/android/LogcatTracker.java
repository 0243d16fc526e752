package org.panda.game.android;

import android.util.Log;
import org.panda.game.AnalyticsBridge;

/** The analytics calls written to the device log; an analytics client replaces it. */
final class LogcatTracker implements AnalyticsBridge.Tracker {
  private static final String TAG = "Analytics";

  @Override
  public void setTrackerWithTrackingId(String trackingId) {
    Log.d(TAG, "tracker " + trackingId);
  }

  @Override
  public void sendScreen(String screenName) {
    Log.d(TAG, "screen " + screenName);
  }

  @Override
  public void sendEvent(String category, String action, String label, int value) {
    Log.d(TAG, "event " + category + " / " + action + " / " + label + " / " + value);
  }

  @Override
  public void setCustomDimension(int index, String text) {
    Log.d(TAG, "dimension " + index + " = " + text);
  }

  @Override
  public void setDispatchInterval(int seconds) {
    Log.d(TAG, "dispatch every " + seconds + " s");
  }

  @Override
  public void setTrackUncaughtExceptions(boolean flag) {
    Log.d(TAG, "uncaught exceptions tracked: " + flag);
  }
}
