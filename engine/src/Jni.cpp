// JNI bridge: thread environment from the registered VM, cached global class references, static-method lookup.
#include "sprig/Jni.h"

#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "sprig/Log.h"

namespace sprig::jni {

namespace {

// Gives native code its way into Java: an environment for the calling thread, static methods by
// class and name, and strings built from UTF-8. The VM must be set first, since getEnv returns
// null without it and the lookups then fail. Classes found once stay in gClasses as global
// references until forgetCachedClasses deletes them. gMutex guards both the VM pointer and that
// map; it is not recursive, so getEnv, which locks it briefly, must not be called while it is
// held.
std::mutex gMutex;
JavaVM* gVm = nullptr;
std::map<std::string, jclass> gClasses;  // global references

// Decodes UTF-8 into UTF-16, replacing malformed sequences with U+FFFD.
std::vector<jchar> toUtf16(const std::string& s) {
    std::vector<jchar> out;
    // Enough for any input: a sequence never yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            // 0xC0 and 0xC1 are left out because they could only start overlong forms; they stay
            // U+FFFD with length 1.
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the string clears ok here, so the loop below never
            // reads past the data.
            bool ok = i + len <= n;
            // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
            // three and 0x07 for four.
            char32_t v = c & (0x7F >> len);
            for (std::size_t k = 1; ok && k < len; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (p[i + k] & 0x3F);
            }
            const bool overlong = (len == 3 && v < 0x800) || (len == 4 && v < 0x10000);
            if (ok && !overlong && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Skips only the lead byte, so the bytes after it are examined again: E2 82 41
                // gives U+FFFD, U+FFFD, "A".
                len = 1;
                cp = 0xFFFD;
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(cp));
        }
        i += len;
    }
    return out;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    std::lock_guard<std::mutex> lock(gMutex);
    gVm = vm;
}

JavaVM* getJavaVM() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gVm;
}

namespace {
// Detaches, when its thread ends, a thread that getEnv attached (a thread that dies attached keeps the JVM from
// shutting down).
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
}  // namespace

// The result is valid only on the calling thread. A thread that was already attached is used as it
// is and is not detached by this code.
JNIEnv* getEnv() {
    JavaVM* vm = getJavaVM();
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    const jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
    if (rc == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) == JNI_OK) {
        // One per thread, built when control first passes here, so only threads attached by this
        // function get the detaching destructor.
        thread_local AttachedThread attached;
        attached.vm = vm;
        return static_cast<JNIEnv*>(env);
    }
    log("jni: cannot get the environment of this thread (%d)", static_cast<int>(rc));
    return nullptr;
}

// Most JNI calls are not allowed while an exception is pending, so this runs after calls that may
// throw. True means there was one, and the result of that call must not be used.
bool clearPendingException(JNIEnv* env) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName, const char* signature) {
    info = JniMethodInfo{};
    if (className == nullptr || methodName == nullptr || signature == nullptr) return false;
    JNIEnv* env = getEnv();
    if (env == nullptr) return false;

    jclass global = nullptr;
    {
        // Held for the lookup alone: loading a class may run Java code, which could come back into
        // this bridge and block on the mutex.
        std::lock_guard<std::mutex> lock(gMutex);
        const auto it = gClasses.find(className);
        if (it != gClasses.end()) global = it->second;
    }
    if (global == nullptr) {
        jclass local = env->FindClass(className);
        if (clearPendingException(env) || local == nullptr) {
            log("jni: class %s not found", className);
            return false;
        }
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (global == nullptr) {
            clearPendingException(env);
            return false;
        }
        std::lock_guard<std::mutex> lock(gMutex);
        const auto [it, inserted] = gClasses.emplace(className, global);
        // Another thread cached the same class in the meantime: its reference wins and the one
        // made here is deleted.
        if (!inserted) {
            env->DeleteGlobalRef(global);
            global = it->second;
        }
    }
    const jmethodID method = env->GetStaticMethodID(global, methodName, signature);
    if (clearPendingException(env) || method == nullptr) {
        log("jni: static method %s%s of %s not found", methodName, signature, className);
        return false;
    }
    // Callers delete the class reference they get, as with FindClass; hand out a local one.
    const auto local = static_cast<jclass>(env->NewLocalRef(global));
    if (local == nullptr) {
        clearPendingException(env);
        return false;
    }
    // Filled in only after every step succeeded; on failure info keeps the default state set at
    // the top.
    info.env = env;
    info.classID = local;
    info.methodID = method;
    return true;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes U+0000 and code
// points above U+FFFF differently.
jstring newStringUTF8(JNIEnv* env, const std::string& utf8) {
    if (env == nullptr) return nullptr;
    const std::vector<jchar> units = toUtf16(utf8);
    // A Java string counts its length in a jsize; a longer one would reach the VM as a negative length.
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        log("jni: a string of %zu UTF-16 units is too long for Java", units.size());
        return nullptr;
    }
    static const jchar kNothing = 0;
    // data() of an empty vector may be null, so an empty string passes a valid pointer with length
    // 0.
    jstring s = env->NewString(units.empty() ? &kNothing : units.data(), static_cast<jsize>(units.size()));
    if (clearPendingException(env)) return nullptr;
    return s;
}

void forgetCachedClasses() {
    // Must come before the lock: getEnv takes gMutex through getJavaVM, and locking it twice on
    // one thread would deadlock.
    JNIEnv* env = getEnv();
    std::lock_guard<std::mutex> lock(gMutex);
    if (env != nullptr) {
        for (auto& [name, cls] : gClasses) env->DeleteGlobalRef(cls);
    }
    gClasses.clear();
}

}  // namespace sprig::jni
