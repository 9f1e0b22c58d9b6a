// GamePassOKLayer: the level passed dialog: level number, stars and score, with close, retry and next.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class GamePassOKLayer : public DialogLayer {
public:
    // Opened by the level's passed banner under tag 600 with the level-end drop.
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
