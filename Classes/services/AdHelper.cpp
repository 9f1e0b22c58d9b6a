// AdHelper: the game's one entry point for the host's banner and interstitial advertisements.
#include "services/AdHelper.h"

#include "services/GameManager.h"
#include "services/MMGame.h"

namespace kelvo {

void AdHelper::showAd(bool flag) {
    if (!GameManager::instance()->isShowAd()) return;
    showAd_jni(flag ? "true" : "false");
}

void AdHelper::hideAd() { hideAd_jni(); }

bool AdHelper::showInterstitial() {
    if (!GameManager::instance()->isShowAd()) return false;
    return showInterstitial_jni();
}

}  // namespace kelvo
