// The advertisement bridge against a real JVM running the recording stand-in of the host class, and without one.
#include "services/AdHelper.h"
#include "InProcess.h"
#include "LevelHelpers.h"
#include "services/MMGame.h"
#include "screens/MapLayer.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>

#include "sprig/Jni.h"
#include "sprig/Log.h"
#include "sprig/Settings.h"

namespace {

namespace jni = sprig::jni;
// Set once, before the first test, and kept for the whole run. Tests that take the VM away from
// the bridge put it back from here.
JavaVM* gVm = nullptr;

// The VM is started in a global environment and not in the fixture because a process cannot create
// a second one, not even after destroying the first.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The option below points into this string's characters, so the string has to live until
        // JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        // With -Xrs the JVM leaves several operating system signals alone, so it interferes less
        // with the test process. The cast is needed because optionString is not const.
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the JVM does not know makes its creation fail instead of being skipped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

// What the host class has recorded since the last call.
std::string takeHostCalls() {
    jni::JniMethodInfo info;
    // A failed lookup comes back as a text that equals no expected call list, so the comparing
    // test fails with a readable reason.
    if (!jni::getStaticMethodInfo(info, kelvo::kAdHostClass, "takeCalls", "()Ljava/lang/String;"))
        return "<lookup failed>";
    auto s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    const char* chars = info.env->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    info.env->ReleaseStringUTFChars(s, chars);
    // These references are released by hand because the test thread never returns into Java, which
    // is what would otherwise free them.
    info.env->DeleteLocalRef(s);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

// Makes the host's interstitial call throw (or not) from now on.
void setInterstitialFails(bool fails) {
    jni::JniMethodInfo info;
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(jni::getStaticMethodInfo(info, kelvo::kAdHostClass, "setInterstitialFails", "(Z)V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jboolean>(fails ? JNI_TRUE : JNI_FALSE));
    info.env->DeleteLocalRef(info.classID);
}

class AdBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store for each test keeps a stored value such as showAd = false from reaching
        // the next one.
        sprig::setSettingsStore(std::make_unique<sprig::MemorySettingsStore>());
        sprig::setLogCapture(true);
        sprig::takeLogLines();
        jni::setJavaVM(gVm);
        // Drops the calls left by earlier tests. It has to come after the VM is set, since the
        // lookup goes through it.
        takeHostCalls();
    }
    // Puts the VM back even when a test stops while it is taken away.
    void TearDown() override { jni::setJavaVM(gVm); }
    kelvo::AdHelper& ads = *kelvo::AdHelper::instance();
};

}  // namespace

TEST_F(AdBridge, CallsReachTheHostWithTheFlagAsText) {
    ads.showAd(true);
    ads.showAd(false);
    ads.hideAd();
    EXPECT_TRUE(ads.showInterstitial()) << "the host took it";
    EXPECT_EQ(takeHostCalls(), "showAd(true);showAd(false);hideAd();showInterstitial();");
    // Calls that reach the host leave no log line.
    EXPECT_TRUE(sprig::takeLogLines().empty());
}

TEST_F(AdBridge, WithShowAdFalseInTheStoreOnlyHidingReachesTheHost) {
    sprig::settings().setBool("showAd", false);
    ads.showAd(true);
    EXPECT_FALSE(ads.showInterstitial()) << "dropped, so the caller goes on as if there were no ad";
    ads.hideAd();
    EXPECT_EQ(takeHostCalls(), "hideAd();");
}

TEST_F(AdBridge, WithoutTheHostEachCallLogsTheErrorLineOnceAndGoesOn) {
    // Without a VM the method lookup cannot succeed, which stands for a missing host. The bridge
    // functions are then called directly, past AdHelper.
    jni::setJavaVM(nullptr);
    showAd_jni("true");
    hideAd_jni();
    EXPECT_FALSE(showInterstitial_jni());
    const std::vector<std::string> lines = sprig::takeLogLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_NE(line.find("MMGame.cpp "), std::string::npos) << line;
    for (const std::string& line : lines) EXPECT_NE(line.find(": error to get methodInfo"), std::string::npos) << line;
    // The VM must be back before the host is asked, or the answer would be the lookup failure text
    // and not an empty list.
    jni::setJavaVM(gVm);
    EXPECT_EQ(takeHostCalls(), "");  // nothing was called meanwhile
}

// The interstitial tap on a level icon: a host that shows the ad takes the tap; one whose call throws leaves
// it to open the level as an ordinary tap. Either way the stored alternation flips back.
TEST_F(AdBridge, InterstitialTapOpensTheLevelOnlyWhenTheHostFails) {
    const struct {
        bool hostFails;
        bool opensLevel;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostFails);
        levelplay_test::InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        sprig::settings().setBool("isShowInterstitial_next", true);
        setInterstitialFails(c.hostFails);
        engine.run(kelvo::MapLayer::scene());
        engine.frames(2);
        // Discards whatever the map's opening sent to the host, so that the list below begins with
        // the tap's own call.
        takeHostCalls();
        engine.tap(135, 207);  // level 1's icon on a fresh map
        engine.wait(0.5);
        // The flag lives in the Java class and outlasts this engine, so it is cleared before the
        // checks and before the next case.
        setInterstitialFails(false);
        const std::string calls = takeHostCalls();
        // rfind with position 0 tests for a prefix: the interstitial call must come first, and
        // other calls may follow it.
        EXPECT_EQ(calls.rfind("showInterstitial();", 0), 0u) << calls;
        EXPECT_EQ(levelplay_test::byClass(levelplay_test::InProcess::dump(), "StartGameLayer") != nullptr,
                  c.opensLevel);
        // The default is true, so a value that was never stored fails here too.
        EXPECT_FALSE(sprig::settings().getBool("isShowInterstitial_next", true));
    }
}

// A main of its own is needed to register the JVM environment before the tests run. GoogleTest
// takes ownership of the environment and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
