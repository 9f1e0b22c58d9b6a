// The lives dialog of the world map: a refill to 5 lives for 20 coins, or a notice that lives are full.
#pragma once

#include "dialogs/DialogLayer.h"
#include "rules/PurchaseRules.h"

namespace kelvo {

class BuySMLayer : public DialogLayer {
public:
    static constexpr int kFullLives = kMaxLives;

    BuySMLayer() = default;
    // canBuy: the refill face (lives below 5) rather than the full face.
    static sprig::Scene* scene(sprig::Layer* opener, bool canBuy);
    bool init() override;
    const char* className() const override { return "BuySMLayer"; }

    void menuBuyCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);

protected:
    bool canBuy = false;

private:
    // Gives the world map its controls back and removes this dialog.
    void leave(int sound);
};

}  // namespace kelvo
