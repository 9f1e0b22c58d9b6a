// The side menu: music and effect switches, help and exit, slid in from the left over the opener.
#pragma once

#include "sprig/Layer.h"

namespace sprig {
class Scene;
}

namespace kelvo {

class LeftMenuLayer : public sprig::Layer {
public:
    // exitMode: 1 title screen, 2 world map, 3 level. helpFlag: 1 when opened on the world map.
    static sprig::Scene* scene(sprig::Layer* opener, int exitMode, int musicId, int helpFlag, int level);
    bool init() override;
    const char* className() const override { return "LeftMenuLayer"; }

protected:
    LeftMenuLayer() = default;
    sprig::Layer* opener = nullptr;
    float sx = 0, sy = 0;
    int exitMode = 0, musicId = 0, helpFlag = 0, level = 0;
};

} // namespace kelvo
