// BuyItemLayer: the item purchase dialog: one item for coins, with the coin notice when coins are short.
#pragma once

#include "dialogs/DialogLayer.h"

namespace sprig {
class Sprite;
}

namespace kelvo {

class BuyItemLayer : public DialogLayer {
public:
    // Laid out around its own y = 0; the opener raises it by 380 design points under tag 200.
    static sprig::Scene* scene(sprig::Layer* opener, int itemId);
    // Whether an item purchase dialog already lies on `opener`: a dialog whose own buttons stay live under the
    // offer opens no second one over it.
    static bool isOpenOn(const sprig::Node* opener);

    bool init() override;
    const char* className() const override { return "BuyItemLayer"; }

    void menuBuyItemCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);
    void cleanTstTipAndDoEffect();

private:
    // Switches the opener's menu back on, unless a dialog that keeps it off still lies beneath this one.
    void switchOpenerMenuOn() const;

    int itemId = 0;
    sprig::Sprite* tip = nullptr;  // the confirmation picture while it runs; not owned
};

}  // namespace kelvo
