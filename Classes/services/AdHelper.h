// AdHelper: the game's one entry point for the host's banner and interstitial advertisements.
#pragma once

#include "services/Singleton.h"

namespace kelvo {

// Honours the stored "showAd" flag for showing; hiding always reaches the host.
class AdHelper : public Singleton<AdHelper> {
public:
    void showAd(bool flag);
    void hideAd();
    // True when the host took the interstitial; false when ads are off, there is no host or its call failed.
    bool showInterstitial();
};

}  // namespace kelvo
