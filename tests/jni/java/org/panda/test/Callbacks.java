package org.panda.test;

import org.panda.game.NativeBridge;

/**
 * Sends the platform side's callbacks into native code, on the calling thread or on a new Java
 * thread (as a platform's UI or advertisement thread would), which has ended when this returns.
 */
public final class Callbacks {
  private Callbacks() {}

  /** `what`: "ScaleMyView" (with `text`), "isAdColonyAdAvailable", "AdColonyVideoShown",
   * "saveShareCallback", or "banner" with `text` "bannerHeight viewHeight". */
  public static void sendHere(String what, String text) {
    switch (what) {
      case "ScaleMyView":
        NativeBridge.ScaleMyView(text);
        break;
      case "isAdColonyAdAvailable":
        NativeBridge.videoAdAvailable();
        break;
      case "AdColonyVideoShown":
        NativeBridge.videoAdWatched();
        break;
      case "saveShareCallback":
        NativeBridge.shareFinished();
        break;
      case "banner": {
        String[] hw = text.split(" ");
        NativeBridge.bannerChanged(Integer.parseInt(hw[0]), Integer.parseInt(hw[1]));
        break;
      }
      default:
        throw new IllegalArgumentException("no callback " + what);
    }
  }

  private static Thread sender;

  /** Starts a Java thread that sends the callback `count` times while the game runs on. */
  public static synchronized void startSending(String what, String text, int count) {
    sender = new Thread(() -> {
      for (int i = 0; i < count; i++) sendHere(what, text);
    }, "platform-sender");
    sender.start();
  }

  /** Waits for the thread that startSending started. */
  public static void awaitSent() throws InterruptedException {
    Thread t;
    synchronized (Callbacks.class) {
      t = sender;
    }
    if (t != null) t.join();
  }

  public static void sendOnNewThread(String what, String text) throws InterruptedException {
    Throwable[] failure = new Throwable[1];
    Thread t = new Thread(() -> {
      try {
        sendHere(what, text);
      } catch (Throwable e) {
        failure[0] = e;
      }
    }, "platform-thread");
    t.start();
    t.join();
    if (failure[0] != null) throw new IllegalStateException("callback failed", failure[0]);
  }
}
