// GamePassErrorLayer: the level failed dialog: level number and score, with close (costs a life) and continue.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class GamePassErrorLayer : public DialogLayer {
public:
    // Opened after the failed banner (the level-end drop) and by the quit confirmation (a 0.2 s drop). The board
    // takes no touches while it is shown.
    static sprig::Scene* scene(sprig::Layer* opener, int level);

    bool init() override;
    const char* className() const override { return "GamePassErrorLayer"; }

    void menuCloseCallback(sprig::Ref* sender);
    void menuAddFiveStepAndContinueGameCallback(sprig::Ref* sender);

private:
    int level = 0;
};

}  // namespace kelvo
