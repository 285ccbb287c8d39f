package org.lumeko.test;

/** Natives of the test library only. */
final class TestNatives {
    private TestNatives() {}

    static native boolean createOffscreenView(int width, int height);
    static native int foregroundNotifications();
    static native int applicationsCreated();
    static native String messages();
    static native String resourceDirectory();
    static native String exerciseBridge();
    static native String askMissingHost();
}
