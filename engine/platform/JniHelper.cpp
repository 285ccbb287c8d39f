/*
 * Keeps one Java VM and one application class loader behind a single lock, and builds class,
 * method and string lookups on them. setJavaVM has to come before the lookups, since they get
 * their JNIEnv from that VM through getEnv, which attaches a detached thread. setClassLoaderFrom
 * is optional: findClass asks the captured loader first and falls back to FindClass. Lookups clear
 * the Java exception a failed step raised and report the failure as false or null.
 */
#ifdef LUMEKO_HAVE_JNI

#include "engine/platform/JniHelper.h"

#include "engine/base/Log.h"

#include <mutex>

namespace engine {

namespace {

constexpr const char* kTag = "JniHelper";

struct JniState {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr; // global reference
    jmethodID loadClass = nullptr;
};

// C++ runs the initialiser once, on the first call, even when several threads race to it.
JniState& state() {
    static JniState s;
    return s;
}

// ClassLoader.loadClass takes dotted names: "org/app/Main" becomes "org.app.Main".
std::string dotted(const char* className) {
    std::string name(className);
    for (char& c : name)
        if (c == '/') c = '.';
    return name;
}

// FindClass takes the slashed form, so callers may use either spelling.
std::string slashed(const char* className) {
    std::string name(className);
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    JniState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.vm != vm && s.classLoader && s.vm) {
        // The old loader belongs to the old VM; it cannot be released through the new one.
        s.classLoader = nullptr;
        s.loadClass = nullptr;
    }
    s.vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    JniState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.vm;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) {
        logLine(kTag, "no Java VM");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (got == JNI_OK) return env;
    // Only a detached thread is worth attaching; any other code, such as an unsupported JNI
    // version, ends the attempt.
    if (got != JNI_EDETACHED) {
        logFormat(kTag, "GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logLine(kTag, "cannot attach the current thread to the Java VM");
        return nullptr;
    }
    return env;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    // Prints the pending exception, so it has to run before the clear.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool JniHelper::setClassLoaderFrom(const char* anyAppClass) {
    JNIEnv* env = getEnv();
    if (!env || !anyAppClass) return false;
    jclass appClass = env->FindClass(slashed(anyAppClass).c_str());
    if (clearException(env) || !appClass) return false;
    jclass classClass = env->GetObjectClass(appClass);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(appClass, getLoader) : nullptr;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    // clearException stands first so that it runs even when loader or loadClass is null; otherwise
    // the exception behind that null would stay pending.
    const bool failed = clearException(env) || !loader || !loadClass;
    if (!failed) {
        JniState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.classLoader) env->DeleteGlobalRef(s.classLoader);
        // The local reference ends with the native call, so later lookups and other threads need a
        // global one.
        s.classLoader = env->NewGlobalRef(loader);
        s.loadClass = loadClass;
    }
    if (loader) env->DeleteLocalRef(loader);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(appClass);
    if (failed) logFormat(kTag, "cannot take the class loader of %s", anyAppClass);
    return !failed;
}

jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // Copied out so that the lock is free during CallObjectMethod: loadClass runs Java code,
        // and if that called back into this class on the same thread, the non-recursive mutex
        // would block it.
        JniState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        loader = s.classLoader;
        loadClass = s.loadClass;
    }
    if (loader && loadClass) {
        jstring name = env->NewStringUTF(dotted(className).c_str());
        auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        env->DeleteLocalRef(name);
        // A class the loader does not know raises an exception, which must be cleared before
        // FindClass is tried.
        if (!clearException(env) && cls) return cls;
    }
    jclass cls = env->FindClass(slashed(className).c_str());
    if (clearException(env)) return nullptr;
    return cls;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return lookUpMethod(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUpMethod(info, className, methodName, signature, false);
}

bool JniHelper::lookUpMethod(JniMethodInfo& info, const char* className, const char* methodName,
                             const char* signature, bool isStatic) {
    // Reset first, so that a failed lookup does not leave the caller an earlier call's class or
    // method id.
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) {
        logFormat(kTag, "class not found: %s", className);
        return false;
    }
    jmethodID method = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                                : env->GetMethodID(cls, methodName, signature);
    if (clearException(env) || !method) {
        logFormat(kTag, "%s not found: %s.%s %s", isStatic ? "static method" : "method", className,
                  methodName, signature);
        // info stays empty on failure, so the caller has no reference to delete and it is released
        // here.
        env->DeleteLocalRef(cls);
        return false;
    }
    info = JniMethodInfo{env, cls, method};
    return true;
}

std::string JniHelper::jstring2string(jstring str) {
    if (!str) return {};
    JNIEnv* env = getEnv();
    if (!env) return {};
    const char* chars = env->GetStringUTFChars(str, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // Copied before the release, after which chars may not be read. JNI encodes U+0000 as two
    // non-zero bytes, so one inside the text does not end the copy.
    std::string out(chars);
    env->ReleaseStringUTFChars(str, chars);
    return out;
}

} // namespace engine

#endif // LUMEKO_HAVE_JNI
