// The advertisement bridge against a real JVM running the recording stand-in of the host class, and without one.
#include "AdHelper.h"
#include "MMGame.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>

#include "sprig/Jni.h"
#include "sprig/Log.h"
#include "sprig/Settings.h"

namespace {

namespace jni = sprig::jni;
JavaVM* gVm = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

// What the host class has recorded since the last call.
std::string takeHostCalls()
{
    jni::JniMethodInfo info;
    if (!jni::getStaticMethodInfo(info, kelvo::kAdHostClass, "takeCalls", "()Ljava/lang/String;"))
        return "<lookup failed>";
    auto s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    const char* chars = info.env->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    info.env->ReleaseStringUTFChars(s, chars);
    info.env->DeleteLocalRef(s);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

class AdBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        sprig::setSettingsStore(std::make_unique<sprig::MemorySettingsStore>());
        sprig::setLogCapture(true);
        sprig::takeLogLines();
        jni::setJavaVM(gVm);
        takeHostCalls();
    }
    void TearDown() override { jni::setJavaVM(gVm); }
    kelvo::AdHelper& ads = *kelvo::AdHelper::instance();
};

} // namespace

TEST_F(AdBridge, CallsReachTheHostWithTheFlagAsText)
{
    ads.showAd(true);
    ads.showAd(false);
    ads.hideAd();
    ads.showInterstitial();
    EXPECT_EQ(takeHostCalls(), "showAd(true);showAd(false);hideAd();showInterstitial();");
    EXPECT_TRUE(sprig::takeLogLines().empty());
}

TEST_F(AdBridge, WithShowAdFalseInTheStoreOnlyHidingReachesTheHost)
{
    sprig::settings().setBool("showAd", false);
    ads.showAd(true);
    ads.showInterstitial();
    ads.hideAd();
    EXPECT_EQ(takeHostCalls(), "hideAd();");
}

TEST_F(AdBridge, WithoutTheHostEachCallLogsTheErrorLineOnceAndGoesOn)
{
    jni::setJavaVM(nullptr);
    showAd_jni("true");
    hideAd_jni();
    showInterstitial_jni();
    const std::vector<std::string> lines = sprig::takeLogLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_NE(line.find("MMGame.cpp "), std::string::npos) << line;
    for (const std::string& line : lines)
        EXPECT_NE(line.find(": error to get methodInfo"), std::string::npos) << line;
    jni::setJavaVM(gVm);
    EXPECT_EQ(takeHostCalls(), ""); // nothing was called meanwhile
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
