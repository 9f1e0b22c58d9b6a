// The scrolling level map: 30 tiles, the icons of the unlocked levels with stars and numbers, drag and tap.
#pragma once

#include <string>

#include "rules/MapRules.h"
#include "sprig/Layer.h"

namespace sprig {
class Menu;
}

namespace kelvo {

class MapLayer;

class MapSprite : public sprig::Layer {
public:
    MapSprite() = default;
    // Null when the build step fails.
    static MapSprite* create(MapLayer* parent);
    bool init() override;
    const char* className() const override { return "MapSprite"; }
    void describe(sprig::JsonWriter& out) const override;

    void createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax, float ay);
    void menuStartGameCallback(sprig::Ref* sender);
    // Opens the pre-level dialog of `level` on the world map.
    void cleanTstTipAndDoEffect(sprig::Node* node, int level);

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(sprig::Touch* touch) override;
    void onTouchMoved(sprig::Touch* touch) override;
    void onTouchEnded(sprig::Touch* touch) override;
    void onTouchCancelled(sprig::Touch* touch) override;

    // The menu of level icons (child 1, then its child 50); null if absent.
    sprig::Menu* levelIconMenu() const;

    int getUnlockedCount() const { return unlockedCount; }
    int getFocusLevel() const { return focusLevel; }

protected:
    MapScroll scroll;
    MapMargins margins;  // how far the screen reaches past the design, in scene points
    float animationTime = 0;
    MapLayer* parent = nullptr;  // not owned: the world map holds this map
    float sx = 0, sy = 0;
    int unlockedCount = 0;
    int focusLevel = 0;
};

}  // namespace kelvo
