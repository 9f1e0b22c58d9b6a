// The side menu's corner button: a copy of the opener's menu button that closes the side menu.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class LeftDownMenuLayer : public DialogLayer {
public:
    LeftDownMenuLayer() = default;
    // mode: 1 title screen, 2 world map, 3 level.
    static sprig::Scene* scene(sprig::Layer* opener, int mode);
    bool init() override;
    const char* className() const override { return "LeftDownMenuLayer"; }

    // Closes the side menu (LeftMenuLayer::dismiss).
    void menuMenuCallback(sprig::Ref* sender);

protected:
    int mode = 0;
};

}  // namespace kelvo
