// Calls into the Java host: the registered JavaVM, the calling thread's JNIEnv, and static-method lookup.
#pragma once

#include <jni.h>

#include <string>

namespace sprig::jni {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: the caller deletes it (env->DeleteLocalRef) when done
    jmethodID methodID = nullptr;
};

// Registers the host's virtual machine (a host does this from JNI_OnLoad); null unregisters it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The JNIEnv of the calling thread, attaching the thread to the registered VM if needed; null without a VM.
JNIEnv* getEnv();

// Looks up a static method of a class ("org/example/Host", slashes) and fills `info`. Returns false, leaving
// `info` empty and no Java exception pending, when no VM is registered or the class or method is missing.
// Classes are looked up once and kept, so later lookups also work from threads the JVM did not start.
bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName, const char* signature);

// A Java string from UTF-8 text. Converts through UTF-16, so text outside the Basic Multilingual Plane (which
// NewStringUTF would mangle) arrives intact; invalid bytes become U+FFFD. A local reference, or null.
jstring newStringUTF8(JNIEnv* env, const std::string& utf8);

// Describes and clears a pending Java exception; returns true if there was one.
bool clearPendingException(JNIEnv* env);

// Drops every class kept by getStaticMethodInfo (before a VM goes away).
void forgetCachedClasses();

}  // namespace sprig::jni
