package org.panda.test;

/** A class whose static initializer fails, so that finding it throws. */
public final class Broken {
  static {
    if (Boolean.TRUE) throw new IllegalStateException("broken static initializer");
  }

  private Broken() {}

  public static void call() {}
}
