/*
 * Carries out the host operations by calling static methods of a Java class through JNI. Each
 * operation builds a StaticCall, which looks the method up, then makes the call, clears any Java
 * exception and converts the result, while the StaticCall destructor releases the local
 * references. Operations with common signatures share the callVoid, callString and callBool
 * helpers; the rest spell out their own signature. The only state kept between calls is the class
 * name, so nothing looked up is cached. The whole file compiles to nothing unless LUMEKO_HAVE_JNI
 * is defined.
 */
#ifdef LUMEKO_HAVE_JNI

#include "jni/bridge/JniHostBackend.h"

#include "engine/platform/JniHelper.h"

#include <jni.h>

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

// One looked-up static method for the span of one call: owns the local class reference and the
// local string references made for the arguments.
class StaticCall {
  public:
    // The lookup fills m_info as a side effect and returns whether it worked. When ok() is false,
    // the other accessors and string() must not be used.
    StaticCall(const std::string& hostClass, const char* name, const char* signature)
        : m_ok(JniHelper::getStaticMethodInfo(m_info, hostClass.c_str(), name, signature)) {}
    // Local references are otherwise freed only when native code returns to Java or the thread
    // detaches, so a long-running native loop would pile them up. After a failed lookup there is
    // nothing to release.
    ~StaticCall() {
        if (!m_ok) return;
        for (jstring s : m_strings) {
            // Slots stay null for calls with fewer than two strings, and NewStringUTF returns null
            // when it fails.
            if (s) m_info.env->DeleteLocalRef(s);
        }
        m_info.env->DeleteLocalRef(m_info.classID);
    }
    // A copy would delete the same local references a second time.
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    bool ok() const { return m_ok; }
    JNIEnv* env() const { return m_info.env; }
    jclass cls() const { return m_info.classID; }
    jmethodID method() const { return m_info.methodID; }

    // A Java string from UTF-8 text, released with the call.
    jstring string(const std::string& text) {
        // The text goes over as a C string, so it ends at the first zero byte.
        jstring s = m_info.env->NewStringUTF(text.c_str());
        // The first string goes to slot 0 and the second to slot 1; a third would wrap to slot 0
        // and replace a reference not yet released. A new operation with more than two string
        // arguments therefore needs a larger kMaxStrings.
        m_strings[m_count++ % kMaxStrings] = s;
        return s;
    }

    // Clears (and logs) an exception thrown by the host method; true when there was one.
    bool failed() const { return JniHelper::clearException(m_info.env); }

  private:
    static constexpr int kMaxStrings = 2;
    // Must stay declared before m_ok: members are initialized in declaration order, and the
    // initializer of m_ok writes into m_info.
    JniMethodInfo m_info;
    bool m_ok;
    jstring m_strings[kMaxStrings] = {nullptr, nullptr};
    int m_count = 0;
};

// Copies a returned Java string and then drops its local reference, which StaticCall does not
// track. A null result becomes an empty string. The cast relies on the method's signature
// declaring a String result.
std::string takeString(JNIEnv* env, jobject result) {
    if (!result) return {};
    std::string text = JniHelper::jstring2string(static_cast<jstring>(result));
    env->DeleteLocalRef(result);
    return text;
}

} // namespace

JniHostBackend::JniHostBackend(std::string hostClass) : m_hostClass(std::move(hostClass)) {}

std::string JniHostBackend::defaultHostClass() {
    return LUMEKO_HOST_CLASS;
}

// Names and signatures are matched at run time, so renaming a Java method still compiles here, but
// the lookup then fails and the operation does nothing.
void JniHostBackend::callVoid(const char* name) {
    StaticCall call(m_hostClass, name, "()V");
    if (!call.ok()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method());
    // The answer is not needed, but the call is: most JNI functions must not be used while an
    // exception is pending, so a leftover one would break the next host operation.
    call.failed();
}

void JniHostBackend::callVoidWithString(const char* name, const std::string& arg) {
    StaticCall call(m_hostClass, name, "(Ljava/lang/String;)V");
    if (!call.ok()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.string(arg));
    call.failed();
}

void JniHostBackend::callVoidWithBool(const char* name, bool arg) {
    StaticCall call(m_hostClass, name, "(Z)V");
    if (!call.ok()) return;
    // The argument travels through C varargs, where nothing checks it against the "(Z)V"
    // signature, so it is turned into a jboolean explicitly.
    call.env()->CallStaticVoidMethod(call.cls(), call.method(),
                                     static_cast<jboolean>(arg ? JNI_TRUE : JNI_FALSE));
    call.failed();
}

std::string JniHostBackend::callString(const char* name) {
    StaticCall call(m_hostClass, name, "()Ljava/lang/String;");
    if (!call.ok()) return {};
    jobject result = call.env()->CallStaticObjectMethod(call.cls(), call.method());
    // Has to come before the result is touched: after an exception the returned reference means
    // nothing, and reading a string with the exception still pending is not allowed.
    if (call.failed()) return {};
    return takeString(call.env(), result);
}

bool JniHostBackend::callBool(const char* name) {
    StaticCall call(m_hostClass, name, "()Z");
    if (!call.ok()) return false;
    const jboolean result = call.env()->CallStaticBooleanMethod(call.cls(), call.method());
    // failed() stands first on purpose: with the operands swapped, a result of false would skip it
    // and leave an exception pending.
    return !call.failed() && result == JNI_TRUE;
}

bool JniHostBackend::callBoolWithString(const char* name, const std::string& arg) {
    StaticCall call(m_hostClass, name, "(Ljava/lang/String;)Z");
    if (!call.ok()) return false;
    const jboolean result = call.env()->CallStaticBooleanMethod(call.cls(), call.method(), call.string(arg));
    return !call.failed() && result == JNI_TRUE;
}

void JniHostBackend::printDebugLog(const std::string& tag, const std::string& message) {
    StaticCall call(m_hostClass, "printDebugLog", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    // C++ does not fix which of the two strings is created first. That affects only which slot
    // holds which reference, since each argument receives its own return value.
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.string(tag), call.string(message));
    call.failed();
}

void JniHostBackend::finishedBookLaunching() {
    callVoid("finishedBookLaunching");
}
std::string JniHostBackend::getBookPath() {
    return callString("getBookPath");
}
std::string JniHostBackend::getExternalStoragePath() {
    return callString("getExternalStoragePath");
}

int JniHostBackend::numberOfFilesInDirectory(const std::string& directory) {
    StaticCall call(m_hostClass, "numberOfFilesInDirectory", "(Ljava/lang/String;)I");
    if (!call.ok()) return 0;
    const jint result = call.env()->CallStaticIntMethod(call.cls(), call.method(), call.string(directory));
    // A failed lookup or a Java exception gives 0, so a negative count can come only from the Java
    // method itself.
    return call.failed() ? 0 : static_cast<int>(result);
}

std::string JniHostBackend::getScreenResolution() {
    return callString("getScreenResolution");
}
bool JniHostBackend::hasDownloadedExpansionFile() {
    return callBool("hasDownloadedExpansionFile");
}
bool JniHostBackend::useZipFile() {
    return callBool("useZipFile");
}
bool JniHostBackend::isLaunchedToWaitingPage() {
    return callBool("isLaunchedToWaitingPage");
}

int JniHostBackend::getScreenOrientation() {
    StaticCall call(m_hostClass, "getScreenOrientation", "()I");
    if (!call.ok()) return 0;
    const jint result = call.env()->CallStaticIntMethod(call.cls(), call.method());
    // The Java method's number is passed on unchanged; 0 also stands for a failed call.
    return call.failed() ? 0 : static_cast<int>(result);
}

void JniHostBackend::setScreenOrientation(bool landscape) {
    callVoidWithBool("setScreenOrientation", landscape);
}
void JniHostBackend::setScreenOrientationLock(bool locked) {
    callVoidWithBool("setScreenOrientationLock", locked);
}
void JniHostBackend::openURL(const std::string& url) {
    callVoidWithString("openURL", url);
}

void JniHostBackend::saveToGallery(const std::string& pngPath, const std::string& title) {
    StaticCall call(m_hostClass, "saveToGallery", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.string(pngPath), call.string(title));
    call.failed();
}

// Control comes back here once the Java method returns. Inside this class an unqualified exit()
// means this member, not the C library function.
void JniHostBackend::exit() {
    callVoid("exit");
}

void JniHostBackend::readyForPlayVideo(const std::string& path, int x, int y, int width, int height,
                                       bool autoplay, bool showControls) {
    // The signature reads as one String, four ints (x, y, width, height) and two booleans
    // (autoplay, showControls). The varargs below must keep that order and those types, because a
    // mismatch is not caught by the compiler.
    StaticCall call(m_hostClass, "readyForPlayVideo", "(Ljava/lang/String;IIIIZZ)V");
    if (!call.ok()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.string(path), static_cast<jint>(x),
                                     static_cast<jint>(y), static_cast<jint>(width),
                                     static_cast<jint>(height),
                                     static_cast<jboolean>(autoplay ? JNI_TRUE : JNI_FALSE),
                                     static_cast<jboolean>(showControls ? JNI_TRUE : JNI_FALSE));
    call.failed();
}

void JniHostBackend::addVideoView() {
    callVoid("addVideoView");
}
void JniHostBackend::cleanVideoView() {
    callVoid("cleanVideoView");
}
void JniHostBackend::pauseVideoView() {
    callVoid("pauseVideoView");
}
void JniHostBackend::resumeVideoView() {
    callVoid("resumeVideoView");
}

float JniHostBackend::getSoundFileDuration(const std::string& path) {
    StaticCall call(m_hostClass, "getSoundFileDuration", "(Ljava/lang/String;)F");
    if (!call.ok()) return 0.0f;
    const jfloat result = call.env()->CallStaticFloatMethod(call.cls(), call.method(), call.string(path));
    // A failed call gives 0, the same value the flat layer uses for a file that cannot be
    // measured.
    return call.failed() ? 0.0f : static_cast<float>(result);
}

void JniHostBackend::playLongSoundEffect(const std::string& path) {
    callVoidWithString("playLongSoundEffect", path);
}

void JniHostBackend::playLongSoundEffectLoop(const std::string& path) {
    callVoidWithString("playLongSoundEffectLoop", path);
}

// A failed lookup or an exception counts as false, so the host is then not taken to be playing the
// file.
bool JniHostBackend::isLongSoundEffect(const std::string& path) {
    return callBoolWithString("isLongSoundEffect", path);
}
void JniHostBackend::unloadAllLongSoundEffects() {
    callVoid("unloadAllLongSoundEffects");
}
void JniHostBackend::pauseAllLongSoundEffects() {
    callVoid("pauseAllLongSoundEffects");
}
void JniHostBackend::resumeAllLongSoundEffects() {
    callVoid("resumeAllLongSoundEffects");
}
void JniHostBackend::stopLongSoundEffect(const std::string& path) {
    callVoidWithString("stopLongSoundEffect", path);
}
// Reports nothing back: if the Java method is absent or throws, the caller sees the same as on
// success.
void JniHostBackend::startBlowListening() {
    callVoid("startBlowListening");
}
void JniHostBackend::cleanAudio() {
    callVoid("cleanAudio");
}

#endif // LUMEKO_HAVE_JNI
