// JNI lookup against a real JVM running the test's own stand-in for the host class, and without any JVM.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <thread>

#include "sprig/Jni.h"

namespace {

namespace jni = sprig::jni;
// Exercises the sprig::jni helpers against a JVM started inside the test process, and once with no
// JVM set. main registers an environment whose SetUp creates the VM and stores it in gVm; tests
// that need Java pass that pointer to setJavaVM first. The Java host class keeps a record of the
// calls it receives, and takeCalls returns the record and empties it. That record is shared
// between tests, so each test that adds to it must also drain it.
constexpr const char* kHost = "org/kelvo/sns/GoogleAdHelper";

JavaVM* gVm = nullptr;

// One VM serves the whole run, because JNI does not support creating a second one in a process.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The option below only points into this string, so it must live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // leave SIGINT/SIGTERM/SIGQUIT to the test process
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

// GetStringUTFChars yields modified UTF-8, which splits characters outside the basic plane into
// two surrogates, so compare only plain text through this.
std::string toUtf8(JNIEnv* env, jstring s) {
    if (s == nullptr) return "<null>";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Calls a static ()Ljava/lang/String; method of the host class.
std::string callStringGetter(const char* method) {
    jni::JniMethodInfo info;
    if (!jni::getStaticMethodInfo(info, kHost, method, "()Ljava/lang/String;")) return "<lookup failed>";
    auto s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::string out = toUtf8(info.env, s);
    // Both references belong to this caller; a native thread has no Java frame whose return would
    // free them.
    info.env->DeleteLocalRef(s);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

TEST(Jni, WithoutAVirtualMachineTheLookupFailsCleanly) {
    // Saved and restored so the result of other tests does not depend on their order.
    JavaVM* saved = jni::getJavaVM();
    jni::setJavaVM(nullptr);
    jni::JniMethodInfo info;
    EXPECT_EQ(jni::getEnv(), nullptr);
    EXPECT_FALSE(jni::getStaticMethodInfo(info, kHost, "showAd", "(Ljava/lang/String;)V"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
    jni::setJavaVM(saved);
}

TEST(Jni, CallsAStaticVoidMethodWithAString) {
    jni::setJavaVM(gVm);
    // Drops any record left earlier, since the comparison at the end is exact.
    callStringGetter("takeCalls");
    jni::JniMethodInfo info;
    ASSERT_TRUE(jni::getStaticMethodInfo(info, kHost, "showAd", "(Ljava/lang/String;)V"));
    ASSERT_NE(info.env, nullptr);
    jstring flag = jni::newStringUTF8(info.env, "true");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, flag);
    EXPECT_FALSE(jni::clearPendingException(info.env));
    info.env->DeleteLocalRef(flag);
    // The next lookup overwrites info.classID, so this reference has to go first.
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(jni::getStaticMethodInfo(info, kHost, "hideAd", "()V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(callStringGetter("takeCalls"), "showAd(true);hideAd();");
}

TEST(Jni, MissingClassOrMethodFailsWithNoExceptionLeftPending) {
    jni::setJavaVM(gVm);
    jni::JniMethodInfo info;
    // JNI reports a missing class or method through a pending Java error, which would upset the
    // next lookup if it stayed.
    EXPECT_FALSE(jni::getStaticMethodInfo(info, "org/kelvo/sns/NoSuchHelper", "showAd", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(jni::getStaticMethodInfo(info, kHost, "showAd", "()V"));  // wrong signature
    EXPECT_FALSE(jni::getStaticMethodInfo(info, kHost, "noSuchMethod", "()V"));
    EXPECT_EQ(info.classID, nullptr);
    JNIEnv* env = jni::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());

    // A Java exception thrown by the host is cleared so later calls work.
    ASSERT_TRUE(jni::getStaticMethodInfo(info, kHost, "fail", "(Ljava/lang/String;)V"));
    jstring why = jni::newStringUTF8(env, "expected by the test");
    env->CallStaticVoidMethod(info.classID, info.methodID, why);
    EXPECT_TRUE(jni::clearPendingException(env));
    env->DeleteLocalRef(why);
    env->DeleteLocalRef(info.classID);
    // Also shows that fail adds nothing to the record.
    EXPECT_EQ(callStringGetter("takeCalls"), "");
}

TEST(Jni, TextOutsideTheBasicPlaneArrivesIntactFromAnyThread) {
    jni::setJavaVM(gVm);
    std::string seen;
    std::thread worker([&] {
        jni::JniMethodInfo info;
        if (!jni::getStaticMethodInfo(info, kHost, "showAd", "(Ljava/lang/String;)V")) return;
        // U+1F600 minus 0x10000 is 0xF600: its upper ten bits give 0xD83D, its lower ten 0xDE00.
        jstring s = jni::newStringUTF8(info.env, "ok \xF0\x9F\x98\x80 \xE5\x85\xB3 \xFF");
        info.env->CallStaticVoidMethod(info.classID, info.methodID, s);
        const jsize units = info.env->GetStringLength(s);
        jchar buf[16] = {};
        info.env->GetStringRegion(s, 0, units < 16 ? units : 16, buf);
        // 'o','k',' ', surrogate pair, ' ', U+5173, ' ', U+FFFD for the stray byte
        const jchar expected[] = {'o', 'k', ' ', 0xD83D, 0xDE00, ' ', 0x5173, ' ', 0xFFFD};
        // The length is compared first; on a mismatch the text carries the count to the main
        // thread.
        seen = units == 9 && std::equal(expected, expected + 9, buf) ? "ok" : "units " + std::to_string(units);
        info.env->DeleteLocalRef(s);
        info.env->DeleteLocalRef(info.classID);
        // No DetachCurrentThread here: the bridge detaches the threads it attached when they end.
    });
    worker.join();
    EXPECT_EQ(seen, "ok");
    // Discards the worker's showAd entry.
    callStringGetter("takeCalls");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
