// MMGame: the three calls into the host application's advertisement class, through JNI.
#pragma once

// Unmangled names: the host side and tests see them as plain C symbols.
extern "C" {
// Asks the host to show the banner; flag is the text "true" or "false".
void showAd_jni(const char* flag);
// Asks the host to hide the banner.
void hideAd_jni();
// Asks the host to show a full-screen interstitial. False when no host method was reached or it threw, so
// the caller knows no advertisement came up.
bool showInterstitial_jni();
}

namespace kelvo {
// The host class the three calls reach.
inline constexpr const char* kAdHostClass = "org/kelvo/sns/GoogleAdHelper";
}  // namespace kelvo
