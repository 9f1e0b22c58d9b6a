// A progress bar of the horizontal-bar kind: shows part of a sprite's picture, driven by a percentage.
#pragma once

#include "sprig/Action.h"
#include "sprig/Sprite.h"

namespace sprig {

// With midpoint (0, 0) and change rate (1, 0), percent p shows the left p % of the picture at full height.
// In general the shown part grows from the midpoint along each axis whose change rate is 1; an axis with
// rate 0 is always shown whole. Content size is the sprite's; placed by its anchor (0.5, 0.5 by default).
class ProgressBar : public Node, public ProgressTarget {
public:
    static ProgressBar* create(Sprite* sprite);

    void setPercentage(float percent) override;  // clamped to 0-100
    float getPercentage() const override { return percent_; }
    void setMidpoint(Vec2 midpoint);  // each coordinate clamped to 0-1
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);  // each coordinate clamped to 0-1
    Vec2 getBarChangeRate() const { return rate_; }
    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);

    // The part of the sprite's texture rectangle shown now, in texture pixels from the top left.
    Rect visibleSourceRect() const;

    const char* className() const override { return "ProgressBar"; }
    const Texture* dumpTexture() const override;
    std::optional<Rect> dumpRect() const override;
    void describe(JsonWriter& out) const override;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

public:
    ProgressBar() = default;
    ~ProgressBar() override;

private:
    // The shown part in content space, as fractions (0-1) of the content size, y up.
    void shownFractions(float& x0, float& y0, float& x1, float& y1) const;

    Sprite* sprite_ = nullptr;  // retained, not a child
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 0};
};

}  // namespace sprig
