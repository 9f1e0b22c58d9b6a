// The title screen: fruit, the bouncing logo, the start and menu buttons, and the daily reward check.
#pragma once

#include <string>

#include "shell/Screen.h"
#include "sprig/Layer.h"

namespace sprig {
class Scene;
}

namespace kelvo {

class FengMianLayer : public sprig::Layer, public Screen {
public:
    FengMianLayer() : Screen(ScreenId::Title) {}
    static sprig::Scene* scene();
    static FengMianLayer* create();
    bool init() override;
    const char* className() const override { return "FengMianLayer"; }

    // A decorative sprite at design (x, y), anchored, scaled sx by sy, added to target with z-order 0.
    void createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax, float ay);
    void showDailyReward_Schedule(float elapsed);
    void menuStartCallback(sprig::Ref* sender);
    void menuMenuCallback(sprig::Ref* sender);

protected:
    float sx = 0, sy = 0;
};

}  // namespace kelvo
