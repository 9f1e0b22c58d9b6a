// The title screen: fruit, the bouncing logo, the start and menu buttons, and the daily reward check.
#pragma once

#include "sprig/Layer.h"

namespace sprig {
class Label;
class Scene;
class Sprite;
class SpriteBatch;
}

namespace kelvo {

class FengMianLayer : public sprig::Layer {
public:
    static sprig::Scene* scene();
    static FengMianLayer* create();
    bool init() override;
    const char* className() const override { return "FengMianLayer"; }

protected:
    FengMianLayer() = default;
    float sx = 0, sy = 0;
};

} // namespace kelvo
