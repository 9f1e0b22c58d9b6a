// The item shop of the world map: a lives refill and the three board items for coins, with a ceiling of 30.
#pragma once

#include "dialogs/DialogLayer.h"

namespace sprig {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace sprig

namespace kelvo {

class ShopLayer : public DialogLayer {
public:
    static constexpr int kRefillTag = 1000;

    ShopLayer() = default;
    static sprig::Scene* scene(sprig::Layer* opener);
    bool init() override;
    const char* className() const override { return "ShopLayer"; }

    void menuBuyItemCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);
    void refreshItem(float elapsed);
    void cleanTstTipAndDoEffect();
    void removeItemError_sprite();

protected:
    sprig::Menu* ownMenu = nullptr;                              // this dialog's menu (tag 50), not the world map's
    sprig::Label* countLabels[3] = {nullptr, nullptr, nullptr};  // items 1002, 1003, 1001
    sprig::MenuItem* refillButton = nullptr;
    sprig::Label* refillPrice = nullptr;
    sprig::Sprite* tip = nullptr;
    sprig::Sprite* error = nullptr;

private:
    void showPicture(const char* file, float endY, float move, float wait1, float jump, float wait2, bool isTip);
};

}  // namespace kelvo
