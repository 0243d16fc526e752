package org.panda.test;

import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import org.panda.engine.EngineActivity;
import org.panda.game.AnalyticsBridge;
import org.panda.game.GameActivity;
import org.panda.game.NativeBridge;

/**
 * The platform side's hosts for the test: every call that reaches them is recorded as
 * "Class.method(arguments)" with the Java thread it came on. Native code reads the records
 * through the same bridge the game uses.
 */
public final class Recorder
    implements EngineActivity.Host, GameActivity.Host, NativeBridge.Host, AnalyticsBridge.Tracker {
  private static final Recorder INSTANCE = new Recorder();
  private static final List<String> records = new ArrayList<>();
  private static String lastThread = "";
  private static String lastText = "";
  private static String failing = "";
  private static boolean recording = true;
  private static File writable = new File(".");

  private Recorder() {}

  /** Installs the recording hosts on every platform class. */
  public static void install() {
    EngineActivity.setHost(INSTANCE);
    GameActivity.setHost(INSTANCE);
    NativeBridge.setHost(INSTANCE);
    AnalyticsBridge.setTracker(INSTANCE);
    take();
  }

  /** The records so far, one a line, and forgets them. */
  public static synchronized String take() {
    String all = String.join("\n", records);
    records.clear();
    return all;
  }

  public static synchronized String lastThread() {
    return lastThread;
  }

  /** The code points of the last text argument recorded: "4B 1F600 FFFD". */
  public static synchronized String lastTextCodePoints() {
    StringBuilder b = new StringBuilder();
    lastText.codePoints().forEach(cp -> b.append(b.length() == 0 ? "" : " ")
        .append(Integer.toHexString(cp).toUpperCase(Locale.ROOT)));
    return b.toString();
  }

  /** A string with a pair outside the Basic Multilingual Plane and an unpaired surrogate. */
  public static String surrogates() {
    return "a\uD83D\uDE00b\uD800c";
  }

  /** The next recorded call whose record starts with `prefix` throws. */
  public static synchronized void failNext(String prefix) {
    failing = prefix;
  }

  public static synchronized void setRecording(boolean on) {
    recording = on;
  }

  public static synchronized void setWritableDirectory(String dir) {
    writable = new File(dir);
  }

  /** The name of a live thread so called, or "". */
  public static String liveThreadNamed(String name) {
    for (Thread t : Thread.getAllStackTraces().keySet()) {
      if (t.getName().equals(name)) return name;
    }
    return "";
  }

  public static void setLocale(String tag) {
    Locale.setDefault(Locale.forLanguageTag(tag));
  }

  private static synchronized void record(String call, String text) {
    if (!failing.isEmpty() && call.startsWith(failing)) {
      failing = "";
      throw new IllegalStateException("boom in " + call);
    }
    if (!recording) return;
    records.add(call);
    lastThread = Thread.currentThread().getName();
    if (text != null) lastText = text;
  }

  // ---- EngineActivity.Host ----
  @Override
  public void showInterstitialAd() {
    record("EngineActivity.showInterstitialAd()", null);
  }

  @Override
  public void showMessageBox(String title, String text) {
    record("EngineActivity.showMessageBox(" + title + ", " + text + ")", text);
  }

  // ---- GameActivity.Host ----
  @Override
  public void setMoreButtonVisible(boolean visible) {
    record("GameActivity.setMoreButtonVisible(" + visible + ")", null);
  }

  @Override
  public void setMainScreen(boolean mainScreen) {
    record("GameActivity.setMainScreen(" + mainScreen + ")", null);
  }

  @Override
  public void setGameLanguage(int languageId) {
    record("GameActivity.setGameLanguage(" + languageId + ")", null);
  }

  @Override
  public Object activity() {
    record("GameActivity.activity()", null);
    return this;
  }

  // ---- NativeBridge.Host ----
  @Override
  public File writableDirectory() {
    synchronized (Recorder.class) {
      return writable;
    }
  }

  @Override
  public void shareImage(File picture) {
    record("NativeBridge.shareImage(" + picture.getName() + ")", null);
    NativeBridge.shareFinished();  // the sheet closes at once
  }

  // ---- AnalyticsBridge.Tracker ----
  @Override
  public void setTrackerWithTrackingId(String trackingId) {
    record("AnalyticsBridge.setTrackerWithTrackingId(" + trackingId + ")", trackingId);
  }

  @Override
  public void sendScreen(String screenName) {
    record("AnalyticsBridge.sendScreen(" + screenName + ")", screenName);
  }

  @Override
  public void sendEvent(String category, String action, String label, int value) {
    record("AnalyticsBridge.sendEvent(" + category + ", " + action + ", " + label + ", " + value
            + ")",
        label);
  }

  @Override
  public void setCustomDimension(int index, String text) {
    record("AnalyticsBridge.setCustomDimension(" + index + ", " + text + ")", text);
  }

  @Override
  public void setDispatchInterval(int seconds) {
    record("AnalyticsBridge.setDispatchInterval(" + seconds + ")", null);
  }

  @Override
  public void setTrackUncaughtExceptions(boolean flag) {
    record("AnalyticsBridge.setTrackUncaughtExceptions(" + flag + ")", null);
  }
}
