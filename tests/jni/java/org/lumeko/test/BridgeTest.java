package org.lumeko.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.lumeko.engine.LumekoAccelerometer;
import org.lumeko.engine.LumekoRenderer;
import org.lumeko.host.LumekoHost;
import org.lumeko.host.LumekoNative;

/**
 * Plays the host app against the player library in a real JVM: calls the natives, and checks that
 * the player's host calls reach LumekoHost with the right arguments and types and that its answers
 * reach the player. Exits non-zero when a check fails.
 *
 * Argument: the folder of a book without pages (ending with a separator).
 */
public final class BridgeTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean ok = expected.equals(actual);
        check(ok, what);
        if (!ok) System.out.println("     expected: " + expected + "\n     actual:   " + actual);
    }

    /** The recorded calls without the debug log lines. */
    private static List<String> hostCalls() {
        List<String> out = new ArrayList<>();
        for (String c : LumekoHost.calls) {
            if (!c.startsWith("printDebugLog(")) out.add(c);
        }
        return out;
    }

    public static void main(String[] args) {
        String bookFolder = args[0];
        System.loadLibrary("LumekoBridgeTest");
        check(TestNatives.createOffscreenView(1024, 768), "an offscreen GL context for the surface");

        // First surface initialisation: the application launches the book the host names.
        LumekoHost.bookPath = bookFolder;
        LumekoHost.calls.clear();
        LumekoRenderer.nativeInit(1024, 768);
        checkEquals(Arrays.asList("isLaunchedToWaitingPage()", "hasDownloadedExpansionFile()", "useZipFile()",
                        "getBookPath()", "finishedBookLaunching()"),
                hostCalls(), "the launch asks the host in order and reports the book launched");
        check(LumekoHost.calls.stream().anyMatch(c -> c.startsWith("printDebugLog(String:BookParser, String:")),
                "the reader's log line reaches the host log as two strings");
        checkEquals(bookFolder, TestNatives.resourceDirectory(), "the host's book path reaches the player");
        check(TestNatives.messages().contains("Notification: Failed to create current page!"),
                "a book without pages shows the notification");
        checkEquals(1, TestNatives.applicationsCreated(), "one application");
        for (int i = 0; i < 3; i++) LumekoRenderer.nativeRender();

        // Second initialisation: the context was re-created; nothing is launched again.
        LumekoHost.calls.clear();
        LumekoRenderer.nativeInit(1024, 768);
        checkEquals(1, TestNatives.applicationsCreated(), "a re-created context makes no second application");
        checkEquals(1, TestNatives.foregroundNotifications(), "a re-created context posts the foreground notification");
        checkEquals(new ArrayList<String>(), hostCalls(), "a re-created context asks the host nothing");

        // Entry points with no page on screen change nothing and call nothing.
        LumekoHost.calls.clear();
        LumekoNative.nativeSetBookSize(320, 480);
        LumekoNative.goFirstPage();
        LumekoNative.detectedBlow();
        LumekoAccelerometer.nativeOrientationChanged();
        LumekoRenderer.nativeOnPause();
        LumekoRenderer.nativeOnResume();
        LumekoNative.exitBook();
        LumekoRenderer.nativeRender();
        checkEquals(new ArrayList<String>(), hostCalls(), "entry points without a running page call no host operation");

        // Every host operation once, both directions.
        LumekoHost.calls.clear();
        LumekoHost.bookPath = "/sdcard/book.zip/book/";
        LumekoHost.useZipFile = true;
        String answers = TestNatives.exerciseBridge();
        checkEquals(Arrays.asList(
                        "printDebugLog(String:BridgeTest, String:h\u00e9llo w\u00f6rld)",
                        "getBookPath()",
                        "getExternalStoragePath()",
                        "numberOfFilesInDirectory(String:/storage/LumekoBooksImages)",
                        "getScreenResolution()",
                        "hasDownloadedExpansionFile()",
                        "useZipFile()",
                        "isLaunchedToWaitingPage()",
                        "getScreenOrientation()",
                        "setScreenOrientation(Boolean:true)",
                        "setScreenOrientationLock(Boolean:false)",
                        "openURL(String:http://example.org/?q=1&r=2)",
                        "saveToGallery(String:/storage/LumekoBooksImages/image_3.png, String:image_3)",
                        "readyForPlayVideo(String:/book/video/intro.mp4, Integer:10, Integer:-20, Integer:300, "
                                + "Integer:200, Boolean:true, Boolean:false)",
                        "addVideoView()", "cleanVideoView()", "pauseVideoView()", "resumeVideoView()",
                        "getSoundFileDuration(String:/book/sound/long.ogg)",
                        "playLongSoundEffect(String:/book/sound/long.ogg)",
                        "playLongSoundEffectLoop(String:/book/sound/loop.ogg)",
                        "isLongSoundEffect(String:/book/sound/long.ogg)",
                        "isLongSoundEffect(String:throw)",
                        "unloadAllLongSoundEffects()", "pauseAllLongSoundEffects()", "resumeAllLongSoundEffects()",
                        "stopLongSoundEffect(String:/book/sound/loop.ogg)",
                        "startBlowListening()", "cleanAudio()", "finishedBookLaunching()", "exit()"),
                LumekoHost.calls, "every host operation reaches the host class with its arguments");
        checkEquals("getBookPath=/sdcard/book.zip/book/\n"
                        + "getExternalStoragePath=/storage\n"
                        + "numberOfFilesInDirectory=7\n"
                        + "getScreenResolution=1280,800\n"
                        + "hasDownloadedExpansionFile=false\n"
                        + "useZipFile=true\n"
                        + "isLaunchedToWaitingPage=false\n"
                        + "getScreenOrientation=4\n"
                        + "getSoundFileDuration=6.250000\n"
                        + "isLongSoundEffect=true\n"
                        + "isLongSoundEffectThrowing=false\n",
                answers, "the host's answers reach the player");

        // A host class that is not there: empty results, no crash.
        LumekoHost.calls.clear();
        checkEquals("getBookPath=\nnumberOfFilesInDirectory=0\nuseZipFile=false\ngetSoundFileDuration=0.000000\n",
                TestNatives.askMissingHost(), "a missing host class gives the empty results");
        checkEquals(new ArrayList<String>(), LumekoHost.calls, "nothing reaches the real host class then");

        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
