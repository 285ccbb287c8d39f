// The native methods the host app calls. JNI_OnLoad hands the VM to the engine's JNI utility,
// installs the JNI host backend and binds the natives of the configured Java classes with
// RegisterNatives, so the class paths stay build settings instead of symbol names. Each native
// forwards to NativeEntryPoints, which the desktop player calls directly.

#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "jni/bridge/JniHostBackend.h"
#include "player/book/NativeEntryPoints.h"

#include <jni.h>

namespace {

constexpr const char* kTag = "LumekoJNI";

void JNICALL rendererNativeInit(JNIEnv*, jclass, jint width, jint height) {
    NativeEntryPoints::initSurface(static_cast<int>(width), static_cast<int>(height));
}

void JNICALL rendererNativeRender(JNIEnv*, jclass) {
    NativeEntryPoints::drawFrame();
}
void JNICALL rendererNativeOnPause(JNIEnv*, jclass) {
    NativeEntryPoints::enterBackground();
}
void JNICALL rendererNativeOnResume(JNIEnv*, jclass) {
    NativeEntryPoints::enterForeground();
}

void JNICALL accelerometerOrientationChanged(JNIEnv*, jclass) {
    NativeEntryPoints::orientationChanged();
}

void JNICALL supportSetBookSize(JNIEnv*, jclass, jint width, jint height) {
    NativeEntryPoints::setBookSize(static_cast<int>(width), static_cast<int>(height));
}

void JNICALL supportGoFirstPage(JNIEnv*, jclass) {
    NativeEntryPoints::goFirstPage();
}
void JNICALL supportDetectedBlow(JNIEnv*, jclass) {
    NativeEntryPoints::detectedBlow();
}
void JNICALL supportExitBook(JNIEnv*, jclass) {
    NativeEntryPoints::exitBook();
}

const JNINativeMethod kRendererNatives[] = {
    {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"),
     reinterpret_cast<void*>(rendererNativeInit)},
    // The engine's own frame and life-cycle natives, declared by the same renderer class.
    {const_cast<char*>("nativeRender"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(rendererNativeRender)},
    {const_cast<char*>("nativeOnPause"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(rendererNativeOnPause)},
    {const_cast<char*>("nativeOnResume"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(rendererNativeOnResume)},
};

const JNINativeMethod kAccelerometerNatives[] = {
    {const_cast<char*>("nativeOrientationChanged"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(accelerometerOrientationChanged)},
};

const JNINativeMethod kSupportNatives[] = {
    {const_cast<char*>("nativeSetBookSize"), const_cast<char*>("(II)V"),
     reinterpret_cast<void*>(supportSetBookSize)},
    {const_cast<char*>("goFirstPage"), const_cast<char*>("()V"), reinterpret_cast<void*>(supportGoFirstPage)},
    {const_cast<char*>("detectedBlow"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(supportDetectedBlow)},
    {const_cast<char*>("exitBook"), const_cast<char*>("()V"), reinterpret_cast<void*>(supportExitBook)},
};

// Binds one class's natives. A host without that class (or with a different declaration) keeps
// working without those entry points; the reason goes to the log.
template <size_t N>
void registerNatives(JNIEnv* env, const char* className, const JNINativeMethod (&methods)[N]) {
    jclass cls = env->FindClass(className);
    if (engine::JniHelper::clearException(env) || !cls) {
        engine::logFormat(kTag, "class %s not found; its natives stay unbound", className);
        return;
    }
    if (env->RegisterNatives(cls, methods, static_cast<jint>(N)) != JNI_OK) {
        engine::JniHelper::clearException(env);
        engine::logFormat(kTag, "cannot bind the natives of %s", className);
    }
    env->DeleteLocalRef(cls);
}

JniHostBackend& jniHost() {
    static JniHostBackend backend;
    return backend;
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (!env) return JNI_VERSION_1_4;
    // The loading thread sees the app's classes; later lookups from other threads go through the
    // same class loader.
    engine::JniHelper::setClassLoaderFrom(LUMEKO_HOST_CLASS);
    installHostBackend(&jniHost());
    registerNatives(env, LUMEKO_RENDERER_CLASS, kRendererNatives);
    registerNatives(env, LUMEKO_ACCELEROMETER_CLASS, kAccelerometerNatives);
    registerNatives(env, LUMEKO_SUPPORT_CLASS, kSupportNatives);
    return JNI_VERSION_1_4;
}
