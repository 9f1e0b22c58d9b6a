// MMGame: the three calls into the host application's advertisement class, through JNI.
#include "services/MMGame.h"

#include <string>

#include "sprig/Jni.h"
#include "sprig/Log.h"

namespace {

constexpr const char* kFile = "MMGame.cpp";

// Looks the method up; on failure writes the error line (with the caller's line) and returns false.
bool lookUp(sprig::jni::JniMethodInfo& info, const char* method, const char* signature, int line) {
    if (sprig::jni::getStaticMethodInfo(info, kelvo::kAdHostClass, method, signature)) return true;
    sprig::log("%s %d: error to get methodInfo", kFile, line);
    return false;
}

// A host method that throws must not leave the exception pending for the next JNI call of the game.
// Returns true when the call completed without one.
bool finish(sprig::jni::JniMethodInfo& info) {
    const bool threw = sprig::jni::clearPendingException(info.env);
    info.env->DeleteLocalRef(info.classID);
    return !threw;
}

}  // namespace

extern "C" void showAd_jni(const char* flag) {
    sprig::jni::JniMethodInfo info;
    if (!lookUp(info, "showAd", "(Ljava/lang/String;)V", __LINE__)) return;
    jstring text = sprig::jni::newStringUTF8(info.env, flag != nullptr ? flag : "");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
    if (text != nullptr) info.env->DeleteLocalRef(text);
    finish(info);
}

extern "C" void hideAd_jni() {
    sprig::jni::JniMethodInfo info;
    if (!lookUp(info, "hideAd", "()V", __LINE__)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finish(info);
}

extern "C" bool showInterstitial_jni() {
    sprig::jni::JniMethodInfo info;
    if (!lookUp(info, "showInterstitial", "()V", __LINE__)) return false;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    return finish(info);
}
