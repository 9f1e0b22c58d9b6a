// The world map screen: the scrolling level map under a fixed frame of coins, lives, shop and menu buttons.
#pragma once

#include "sprig/Layer.h"

namespace sprig {
class Label;
class Scene;
class Sprite;
class SpriteBatch;
}

namespace kelvo {

class MapLayer : public sprig::Layer {
public:
    static sprig::Scene* scene();
    static MapLayer* create();
    bool init() override;
    const char* className() const override { return "MapLayer"; }

protected:
    MapLayer() = default;
    float sx = 0, sy = 0;
};

} // namespace kelvo
