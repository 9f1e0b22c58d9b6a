// BuyItemLayer: the item purchase dialog: one item for coins, with the coin notice when coins are short.
#pragma once

#include "dialogs/DialogLayer.h"

namespace sprig {
class Sprite;
}

namespace kelvo {

class BuyItemLayer : public DialogLayer {
public:
    // Laid out around its own y = 0; its entrance raises it by 380 design points.
    static sprig::Scene* scene(sprig::Layer* opener, int itemId);

    bool init() override;
    const char* className() const override { return "BuyItemLayer"; }

    void menuBuyItemCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);
    void cleanTstTipAndDoEffect();

private:
    int itemId = 0;
    sprig::Sprite* tip = nullptr;  // the confirmation picture while it runs; not owned
};

}  // namespace kelvo
