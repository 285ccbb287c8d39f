#pragma once

#ifdef LUMEKO_HAVE_JNI

#include <jni.h>

#include <string>

namespace engine {

// What a static-method lookup yields: the calling thread's environment, a local reference to the
// class (the caller deletes it) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Access to the Java VM that loaded the library. Classes are found through the application's class
// loader when one was captured (threads attached from native code only see the system loader),
// otherwise through FindClass.
class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The current thread's environment, attaching the thread to the VM when needed; null without a
    // VM or when attaching fails (logged).
    static JNIEnv* getEnv();

    // Remembers the class loader of `anyAppClass` (a class path with '/' or '.') for later lookups.
    // false when the class or its loader cannot be had.
    static bool setClassLoaderFrom(const char* anyAppClass);

    // Looks up a static method. false (with a log line) when the VM, the class or the method is
    // missing; any pending Java exception is cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // UTF-8 text of a Java string; "" for null.
    static std::string jstring2string(jstring str);

    // Clears and logs a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

  private:
    static jclass findClass(JNIEnv* env, const char* className);
    // What getStaticMethodInfo and getMethodInfo share; they differ only in the JNI lookup.
    static bool lookUpMethod(JniMethodInfo& info, const char* className, const char* methodName,
                             const char* signature, bool isStatic);
};

} // namespace engine

#endif // LUMEKO_HAVE_JNI
