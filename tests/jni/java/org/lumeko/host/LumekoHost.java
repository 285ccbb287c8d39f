package org.lumeko.host;

import java.util.ArrayList;
import java.util.List;

/** The host app's side of the bridge for the test: records every call and answers from fields. */
public final class LumekoHost {
    public static final List<String> calls = new ArrayList<>();

    public static String bookPath = "";
    public static String externalStoragePath = "/storage";
    public static String screenResolution = "1280,800";
    public static boolean hasDownloadedExpansionFile = false;
    public static boolean useZipFile = false;
    public static boolean isLaunchedToWaitingPage = false;
    public static int screenOrientation = 4;
    public static int numberOfFiles = 7;
    public static float soundFileDuration = 6.25f;
    public static boolean isLongSoundEffect = true;

    private LumekoHost() {}

    private static void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            Object a = args[i];
            // The type travels with the value, so a wrong conversion shows.
            line.append(a == null ? "null" : a.getClass().getSimpleName() + ":" + a);
        }
        calls.add(line.append(')').toString());
    }

    public static void printDebugLog(String tag, String message) { record("printDebugLog", tag, message); }
    public static void finishedBookLaunching() { record("finishedBookLaunching"); }
    public static String getBookPath() { record("getBookPath"); return bookPath; }
    public static String getExternalStoragePath() { record("getExternalStoragePath"); return externalStoragePath; }
    public static int numberOfFilesInDirectory(String dir) { record("numberOfFilesInDirectory", dir); return numberOfFiles; }
    public static String getScreenResolution() { record("getScreenResolution"); return screenResolution; }
    public static boolean hasDownloadedExpansionFile() { record("hasDownloadedExpansionFile"); return hasDownloadedExpansionFile; }
    public static boolean useZipFile() { record("useZipFile"); return useZipFile; }
    public static boolean isLaunchedToWaitingPage() { record("isLaunchedToWaitingPage"); return isLaunchedToWaitingPage; }
    public static int getScreenOrientation() { record("getScreenOrientation"); return screenOrientation; }
    public static void setScreenOrientation(boolean landscape) { record("setScreenOrientation", landscape); }
    public static void setScreenOrientationLock(boolean locked) { record("setScreenOrientationLock", locked); }
    public static void openURL(String url) { record("openURL", url); }
    public static void saveToGallery(String path, String title) { record("saveToGallery", path, title); }
    public static void exit() { record("exit"); }
    public static void readyForPlayVideo(String path, int x, int y, int w, int h, boolean autoplay, boolean controls) {
        record("readyForPlayVideo", path, x, y, w, h, autoplay, controls);
    }
    public static void addVideoView() { record("addVideoView"); }
    public static void cleanVideoView() { record("cleanVideoView"); }
    public static void pauseVideoView() { record("pauseVideoView"); }
    public static void resumeVideoView() { record("resumeVideoView"); }
    public static float getSoundFileDuration(String path) { record("getSoundFileDuration", path); return soundFileDuration; }
    public static void playLongSoundEffect(String path) { record("playLongSoundEffect", path); }
    public static void playLongSoundEffectLoop(String path) { record("playLongSoundEffectLoop", path); }
    public static boolean isLongSoundEffect(String path) {
        record("isLongSoundEffect", path);
        if (path.equals("throw")) throw new IllegalStateException("host failure the player must survive");
        return isLongSoundEffect;
    }
    public static void unloadAllLongSoundEffects() { record("unloadAllLongSoundEffects"); }
    public static void pauseAllLongSoundEffects() { record("pauseAllLongSoundEffects"); }
    public static void resumeAllLongSoundEffects() { record("resumeAllLongSoundEffects"); }
    public static void stopLongSoundEffect(String path) { record("stopLongSoundEffect", path); }
    public static void startBlowListening() { record("startBlowListening"); }
    public static void cleanAudio() { record("cleanAudio"); }
}
