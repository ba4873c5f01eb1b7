// The Android installer extension: hands the package path to the activity's Java side, which
// starts the package installer with an install intent for that file.

#include "runtime/sdl/AndroidExtensions.hpp"

#include <SDL_system.h>
#include <jni.h>

#include <string>

#include "runtime/Extensions.hpp"

namespace rt::sdl {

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

void registerAndroidExtensions() {
    Extensions::registerExtension("com.zarn.UpdateAPK", {{"updateAPK", installPackage}});
}

}  // namespace rt::sdl
