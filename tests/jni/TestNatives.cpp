// Natives of the JVM test only (class org.lumeko.test.TestNatives, bound by symbol name): they make
// the headless GL context the surface initialisation needs, drive the flat host layer with known
// arguments and report what the player saw, so the Java side can compare both directions.

#include "engine/events/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MessageBox.h"
#include "jni/bridge/HostBridge.h"
#include "jni/bridge/JniHostBackend.h"
#include "player/book/BookManager.h"
#include "player/book/NativeEntryPoints.h"

#include <jni.h>

#include <string>

using namespace engine;

namespace {

int g_foregroundNotifications = 0;
std::string g_messages;

// Observes the foreground notification the way a render texture would.
class ForegroundCounter : public Ref {
  public:
    void onForeground(Ref*) { ++g_foregroundNotifications; }
};

jstring toJava(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(text.c_str());
}

std::string flag(bool b) {
    return b ? "true" : "false";
}

} // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_org_lumeko_test_TestNatives_createOffscreenView(JNIEnv*, jclass,
                                                                                           jint width,
                                                                                           jint height) {
    GLView* view = GLView::createOffscreen(Size(static_cast<float>(width), static_cast<float>(height)));
    if (!view) return JNI_FALSE;
    NativeEntryPoints::provideGLView(view);
    static ForegroundCounter counter;
    NotificationCenter::shared().addObserver(
        &counter, [](Ref* object) { counter.onForeground(object); }, "event_come_to_foreground");
    setMessageBoxSink(
        [](const char* text, const char* title) { g_messages += std::string(title) + ": " + text + "\n"; });
    return JNI_TRUE;
}

extern "C" JNIEXPORT jint JNICALL Java_org_lumeko_test_TestNatives_foregroundNotifications(JNIEnv*, jclass) {
    return g_foregroundNotifications;
}

extern "C" JNIEXPORT jint JNICALL Java_org_lumeko_test_TestNatives_applicationsCreated(JNIEnv*, jclass) {
    return NativeEntryPoints::applicationsCreated();
}

extern "C" JNIEXPORT jstring JNICALL Java_org_lumeko_test_TestNatives_messages(JNIEnv* env, jclass) {
    return toJava(env, g_messages);
}

extern "C" JNIEXPORT jstring JNICALL Java_org_lumeko_test_TestNatives_resourceDirectory(JNIEnv* env, jclass) {
    return toJava(env, BookManager::sharedBookManager()->getFilePath());
}

// Every flat-layer operation once, with arguments the Java host checks; the answers come back as
// "name=value" lines in call order.
extern "C" JNIEXPORT jstring JNICALL Java_org_lumeko_test_TestNatives_exerciseBridge(JNIEnv* env, jclass) {
    std::string out;
    auto answer = [&out](const char* name, const std::string& value) {
        out += std::string(name) + "=" + value + "\n";
    };
    printDebugLogJNI("BridgeTest", "h\xC3\xA9llo w\xC3\xB6rld");
    answer("getBookPath", getBookPathJNI());
    answer("getExternalStoragePath", getExternalStoragePathJNI());
    answer("numberOfFilesInDirectory",
           std::to_string(numberOfFilesInDirectoryJNI("/storage/LumekoBooksImages")));
    answer("getScreenResolution", getScreenResolutionJNI());
    answer("hasDownloadedExpansionFile", flag(hasDownloadedExpansionFileJNI()));
    answer("useZipFile", flag(useZipFileJNI()));
    answer("isLaunchedToWaitingPage", flag(isLaunchedToWaitingPageJNI()));
    answer("getScreenOrientation", std::to_string(getScreenOrientationJNI()));
    setScreenOrientationJNI(true);
    setScreenOrientationLockJNI(false);
    openURLJNI("http://example.org/?q=1&r=2");
    saveToGalleryJNI("/storage/LumekoBooksImages/image_3.png", "image_3");
    readyForPlayVideoJNI("/book/video/intro.mp4", 10, -20, 300, 200, true, false);
    addVideoViewJNI();
    cleanVideoViewJNI();
    pauseVideoViewJNI();
    resumeVideoViewJNI();
    answer("getSoundFileDuration", std::to_string(getSoundFileDurationJNI("/book/sound/long.ogg")));
    playLongSoundEffectJNI("/book/sound/long.ogg");
    playLongSoundEffectLoopJNI("/book/sound/loop.ogg");
    answer("isLongSoundEffect", flag(isLongSoundEffectJNI("/book/sound/long.ogg")));
    // The host throws for this one: the player sees false and goes on.
    answer("isLongSoundEffectThrowing", flag(isLongSoundEffectJNI("throw")));
    unloadAllLongSoundEffectsJNI();
    pauseAllLongSoundEffectsJNI();
    resumeAllLongSoundEffectsJNI();
    stopLongSoundEffectJNI("/book/sound/loop.ogg");
    startBlowListeningJNI();
    cleanAudioJNI();
    finishedBookLaunchingJNI();
    exitJNI();
    return toJava(env, out);
}

// The same questions to a host class that does not exist: every answer is the empty result.
extern "C" JNIEXPORT jstring JNICALL Java_org_lumeko_test_TestNatives_askMissingHost(JNIEnv* env, jclass) {
    JniHostBackend missing("org/lumeko/host/NoSuchHost");
    std::string out;
    out += "getBookPath=" + missing.getBookPath() + "\n";
    out += "numberOfFilesInDirectory=" + std::to_string(missing.numberOfFilesInDirectory("/x")) + "\n";
    out += "useZipFile=" + flag(missing.useZipFile()) + "\n";
    out += "getSoundFileDuration=" + std::to_string(missing.getSoundFileDuration("/x.ogg")) + "\n";
    missing.openURL("http://example.org");
    missing.exit();
    return toJava(env, out);
}
