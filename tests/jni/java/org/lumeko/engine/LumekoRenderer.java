package org.lumeko.engine;

/** The engine's renderer natives as the host app's GL thread calls them. */
public final class LumekoRenderer {
    private LumekoRenderer() {}

    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
