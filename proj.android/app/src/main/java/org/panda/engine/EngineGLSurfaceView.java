package org.panda.engine;

/**
 * The engine GL surface view's static methods that native code calls. The view delivers every
 * touch; whether the game sees only the first finger or all of them is the engine's touch
 * dispatcher's switch, which these methods throw through the native side.
 */
public final class EngineGLSurfaceView {
  private static volatile boolean multiTouch;

  private EngineGLSurfaceView() {}

  /** Native: "multitouchon", "()V": every finger from the next frame on. */
  public static void multitouchon() {
    setMultiTouch(true);
  }

  /** Native: "multitouchoff", "()V": only the first finger down, until it lifts. */
  public static void multitouchoff() {
    setMultiTouch(false);
  }

  public static boolean isMultiTouch() {
    return multiTouch;
  }

  private static void setMultiTouch(boolean on) {
    multiTouch = on;
    nativeSetMultiTouch(on);
  }

  private static native void nativeSetMultiTouch(boolean on);
}
