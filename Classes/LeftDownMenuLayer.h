// The side menu's corner button: a copy of the opener's menu button that closes the side menu.
#pragma once

#include "sprig/Layer.h"

namespace sprig {
class Scene;
}

namespace kelvo {

class LeftDownMenuLayer : public sprig::Layer {
public:
    // mode: 1 title screen, 2 world map, 3 level.
    static sprig::Scene* scene(sprig::Layer* opener, int mode);
    bool init() override;
    const char* className() const override { return "LeftDownMenuLayer"; }

protected:
    LeftDownMenuLayer() = default;
    sprig::Layer* opener = nullptr;
    float sx = 0, sy = 0;
    int mode = 0;
};

} // namespace kelvo
