// The quit-level confirmation: the score so far against the one-star target, continue or end the level. The board
// takes no touches while it is shown.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class ExitGameLayer : public DialogLayer {
public:
    ExitGameLayer() = default;
    static sprig::Scene* scene(sprig::Layer* opener, int level);
    bool init() override;
    const char* className() const override { return "ExitGameLayer"; }

    void menuContinueGameCallback(sprig::Ref* sender);
    void menuEndGameCallback(sprig::Ref* sender);

protected:
    int level = 0;
};

}  // namespace kelvo
