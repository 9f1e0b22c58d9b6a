// The item shop of the world map: a lives refill and the three board items for coins, with a ceiling of 30.
#pragma once

#include "DialogLayer.h"

namespace sprig {
class Label;
class MenuItem;
class Sprite;
}

namespace kelvo {

class ShopLayer : public DialogLayer {
public:
    static constexpr int kRefillTag = 1000;
    static constexpr int kCeiling = 30;

    ShopLayer() = default;
    static sprig::Scene* scene(sprig::Layer* opener);
    bool init() override;
    const char* className() const override { return "ShopLayer"; }

    void menuBuyItemCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);
    void refreshItem(float elapsed);
    void cleanTstTipAndDoEffect();
    void removeItemError_sprite();

    // The price of a buy button by its tag: 20 for 1000, 1001 and 1002, 40 for 1003, 0 otherwise.
    static int priceFor(int tag);
    // Units a buy button grants (1002: 1; 1001 and 1003: 4; none otherwise).
    static int unitsFor(int tag);

protected:
    sprig::Label* countLabels[3] = {nullptr, nullptr, nullptr}; // items 1002, 1003, 1001
    sprig::MenuItem* refillButton = nullptr;
    sprig::Label* refillPrice = nullptr;
    sprig::Sprite* tip = nullptr;
    sprig::Sprite* error = nullptr;

private:
    void showPicture(const char* file, float endY, float move, float wait1, float jump, float wait2, bool isTip);
};

} // namespace kelvo
