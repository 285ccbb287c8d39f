package org.lumeko.host;

/** The host support class: natives the host app calls into the player. */
public final class LumekoNative {
    private LumekoNative() {}

    public static native void nativeSetBookSize(int width, int height);
    public static native void goFirstPage();
    public static native void detectedBlow();
    public static native void exitBook();
}
