// The Android installer extension: hands the package path to the activity's Java side, which
// starts the package installer with an install intent for that file.
#ifdef __ANDROID__

#include <jni.h>

#include "update/UpdateApk.hpp"

// From SDL's Android glue (declared here so game code stays free of SDL headers).
extern "C" void* SDL_AndroidGetJNIEnv(void);
extern "C" void* SDL_AndroidGetActivity(void);

namespace {
void installPackage(const std::string& path) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return;
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) return;
    jclass cls = env->GetObjectClass(activity);
    jmethodID m = env->GetMethodID(cls, "updateAPK", "(Ljava/lang/String;)V");
    if (m) {
        jstring arg = env->NewStringUTF(path.c_str());
        env->CallVoidMethod(activity, m, arg);
        env->DeleteLocalRef(arg);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(activity);
}
}  // namespace

void registerPlatformInstaller() {
    rt::Extensions::registerExtension(UpdateApk::ExtensionId, {{UpdateApk::FunctionName, installPackage}});
}

#endif
