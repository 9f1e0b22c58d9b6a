// The pre-level dialog: the level's number, stars and score, the two boosters, and the start button.
#pragma once

#include "dialogs/DialogLayer.h"

namespace sprig {
class Label;
}

namespace kelvo {

class StartGameLayer : public DialogLayer {
public:
    StartGameLayer() = default;
    static sprig::Scene* scene(sprig::Layer* opener, int level);
    bool init() override;
    const char* className() const override { return "StartGameLayer"; }

    void menuCloseCallback(sprig::Ref* sender);
    void menuStartCallback(sprig::Ref* sender);
    void menuBuyItemCallback(sprig::Ref* sender);
    void refreshItem(float elapsed);

    // The score shown: the stored score, or the one-star target when that is higher.
    static int shownScore(int level);

protected:
    int level = 0;
    sprig::Label* boosterLabels[2] = {nullptr, nullptr};
};

}  // namespace kelvo
