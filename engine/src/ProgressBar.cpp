// Horizontal-bar progress: works out the shown part of the sprite's picture from midpoint, rate and percentage.
#include "sprig/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "sprig/Json.h"
#include "sprig/Renderer.h"

namespace sprig {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setSprite(sprite);
    bar->autorelease();
    return bar;
}

ProgressBar::~ProgressBar() {
    if (sprite_ != nullptr) sprite_->release();
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite != nullptr) sprite->retain();
    if (sprite_ != nullptr) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ != nullptr ? sprite_->getContentSize() : Size{0, 0});
}

namespace {
// A NaN (a score over a target of 0, say) would pass std::clamp and reach the drawing as a NaN texture rect.
float within(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }
}  // namespace

void ProgressBar::setPercentage(float percent) { percent_ = within(percent, 0.0f, 100.0f); }

void ProgressBar::setMidpoint(Vec2 midpoint) { midpoint_ = {within(midpoint.x, 0, 1), within(midpoint.y, 0, 1)}; }

void ProgressBar::setBarChangeRate(Vec2 rate) { rate_ = {within(rate.x, 0, 1), within(rate.y, 0, 1)}; }

void ProgressBar::shownFractions(float& x0, float& y0, float& x1, float& y1) const {
    const float alpha = percent_ / 100.0f;
    // Along an axis the shown length is 1 - rate * (1 - alpha), placed around the midpoint.
    const float w = 1.0f - rate_.x * (1.0f - alpha);
    const float h = 1.0f - rate_.y * (1.0f - alpha);
    x0 = midpoint_.x * (1.0f - w);
    x1 = x0 + w;
    y0 = midpoint_.y * (1.0f - h);
    y1 = y0 + h;
}

Rect ProgressBar::visibleSourceRect() const {
    if (sprite_ == nullptr) return {};
    const Rect r = sprite_->getTextureRect();
    float x0, y0, x1, y1;
    shownFractions(x0, y0, x1, y1);
    // Texture rows run top to bottom, content y runs bottom to top.
    return Rect{r.x + x0 * r.width, r.y + (1.0f - y1) * r.height, (x1 - x0) * r.width, (y1 - y0) * r.height};
}

const Texture* ProgressBar::dumpTexture() const { return sprite_ != nullptr ? sprite_->getTexture() : nullptr; }

std::optional<Rect> ProgressBar::dumpRect() const {
    if (sprite_ == nullptr || sprite_->getTexture() == nullptr) return std::nullopt;
    return visibleSourceRect();
}

void ProgressBar::describe(JsonWriter& out) const {
    Node::describe(out);
    out.field("percent", percent_);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (sprite_ == nullptr || sprite_->getTexture() == nullptr) return;
    const Rect source = visibleSourceRect();
    if (source.width <= 0 || source.height <= 0) return;
    float x0, y0, x1, y1;
    shownFractions(x0, y0, x1, y1);
    const Size size = getContentSize();
    TexturedQuad q;
    q.texture = sprite_->getTexture();
    q.source = source;
    q.corners = {toWorld.apply({x0 * size.width, y0 * size.height}), toWorld.apply({x1 * size.width, y0 * size.height}),
                 toWorld.apply({x0 * size.width, y1 * size.height}),
                 toWorld.apply({x1 * size.width, y1 * size.height})};
    const Color3B c = sprite_->getColor();
    q.color = {c.r, c.g, c.b, static_cast<std::uint8_t>(getDisplayedOpacity())};
    renderer.drawTexturedQuad(q);
}

}  // namespace sprig
