package org.lumeko.engine;

/** The engine's accelerometer native for a change of device orientation. */
public final class LumekoAccelerometer {
    private LumekoAccelerometer() {}

    public static native void nativeOrientationChanged();
}
