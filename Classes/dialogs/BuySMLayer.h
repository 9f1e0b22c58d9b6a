// The lives dialog of the world map: a refill to 5 lives for 20 coins, or a notice that lives are full.
#pragma once

#include "dialogs/DialogLayer.h"
#include "rules/PurchaseRules.h"

namespace kelvo {

class BuySMLayer : public DialogLayer {
public:
    static constexpr int kFullLives = kMaxLives;

    BuySMLayer() = default;
    // The refill face while lives are below 5 (a hand-edited count above the limit is not bought down to 5), else
    // the full face.
    static sprig::Scene* scene(sprig::Layer* opener);
    bool init() override;
    const char* className() const override { return "BuySMLayer"; }

    void menuBuyCallback(sprig::Ref* sender);
    void menuCloseCallback(sprig::Ref* sender);

protected:
    bool canBuy = false;

private:
    // Plays the sound (none for 0) and removes this dialog, which gives the world map its controls back.
    void leave(int sound);
};

}  // namespace kelvo
