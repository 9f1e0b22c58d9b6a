// GamePassOKLayer: the level passed dialog: level number, stars and score, with close, retry and next.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class GamePassOKLayer : public DialogLayer {
public:
    // Opened after the level's passed banner, with the level-end drop. The board takes no more touches.
    static sprig::Scene* scene(sprig::Layer* opener, int level);

    bool init() override;
    const char* className() const override { return "GamePassOKLayer"; }

    void menuCloseCallback(sprig::Ref* sender);
    void menuRestartGameCallback(sprig::Ref* sender);
    void menuNextLevelGameCallback(sprig::Ref* sender);

private:
    int level = 0;
};

}  // namespace kelvo
