// The world map screen: the scrolling level map under a fixed frame of coins, lives, shop and menu buttons.
#pragma once

#include "shell/Screen.h"
#include "sprig/Layer.h"

namespace sprig {
class Label;
class Scene;
class Sprite;
class SpriteBatch;
}  // namespace sprig

namespace kelvo {

class MapLayer : public sprig::Layer, public Screen {
public:
    MapLayer() : Screen(ScreenId::WorldMap) {}
    static sprig::Scene* scene();
    static MapLayer* create();
    bool init() override;
    const char* className() const override { return "MapLayer"; }

    void refreshCoinAndSM(float elapsed);
    void menuMenuCallback(sprig::Ref* sender);
    void menuShopCallback(sprig::Ref* sender);
    void menuGbdbCallback(sprig::Ref* sender);
    void menuSmzdbCallback(sprig::Ref* sender);

protected:
    float sx = 0, sy = 0;
    sprig::Label* coinLabel = nullptr;
    sprig::Sprite* livesDigit = nullptr;
    sprig::Sprite* fullIndicator = nullptr;
    sprig::SpriteBatch* stripHolder = nullptr;
    int shownLives = 0;  // the lives count the digit and the full indicator show
};

}  // namespace kelvo
