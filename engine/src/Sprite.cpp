// Sprites and sprite batches.
#include "sprig/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sprig/Director.h"
#include "sprig/Renderer.h"

namespace sprig {

// Draws a part of a texture as a sprite, and lets a SpriteBatch hold a texture of its own.
// setTexture and setTextureRect keep the source rectangle and the content size in step, and draw
// uses both. An upright sprite goes to the renderer as a plain rectangle; a turned or sheared one,
// or one that fills the screen beside it, goes as quads. Both classes retain their texture while
// they hold it and release it in the destructor. A sprite's anchor starts at its centre.
Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::init() { return true; }

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
    Sprite* s = create();
    // When the cache returns null the sprite is still made and returned, and draws nothing.
    s->setTexture(TextureCache::instance().addImage(path));
    return s;
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    Sprite* s = create();
    if (Texture* t = TextureCache::instance().addImage(path)) {
        s->setTexture(t);
        // The rectangle goes in after the texture, because setTexture replaces one that does not
        // fit with the whole picture.
        s->setTextureRect(rect);
    }
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* s = create();
    s->setTexture(texture);
    if (texture) s->setTextureRect(rect);
    return s;
}

// The current rectangle survives when it fits the new texture: 32 wide at x 32 stays on a 64-wide
// sheet, while 48 wide would end at 80 and is replaced by the whole picture.
void Sprite::setTexture(Texture* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    if (!texture) {
        // An empty rectangle never fits, so the next texture is shown whole.
        setTextureRect({0, 0, 0, 0});
        return;
    }
    const bool fits = rect_.width > 0 && rect_.height > 0 && rect_.maxX() <= static_cast<float>(texture->getWidth()) &&
                      rect_.maxY() <= static_cast<float>(texture->getHeight());
    if (!fits) {
        setTextureRect({0, 0, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())});
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // This overrides a content size set by hand; to stretch the picture, set the size after the
    // rectangle.
    setContentSize({rect.width, rect.height});
}

std::optional<Rect> Sprite::dumpRect() const {
    if (!texture_) return std::nullopt;
    return rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_ || rect_.width <= 0 || rect_.height <= 0) return;
    // The drawn size is the content size, while rect_ only chooses the texels, so the two may
    // differ and the picture is scaled.
    const Size& size = getContentSize();
    const float w = size.width, h = size.height;
    const Color3B c = getColor();
    const Color4B color{c.r, c.g, c.b, static_cast<std::uint8_t>(getDisplayedOpacity())};
    const BlendMode blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
    if (toWorld.b == 0 && toWorld.c == 0 && fillSides_ == 0) {
        // Neither turned nor sheared: the picture is a rectangle along the window's axes.
        TexturedRect r;
        r.texture = texture_;
        r.source = rect_;
        r.x = toWorld.tx;
        r.y = toWorld.ty;
        r.width = toWorld.a * w;
        r.height = toWorld.d * h;
        r.flipX = flipX_;
        r.flipY = flipY_;
        r.color = color;
        r.blend = blend;
        renderer.drawTexturedRect(r);
        return;
    }
    TexturedQuad q;
    q.texture = texture_;
    q.color = color;
    q.blend = blend;
    // The picture (or the part `source` of it) over the sprite's own rectangle `box`, mirrored when asked.
    auto drawPart = [&](const Rect& source, const Rect& box, bool mirrorX) {
        q.source = source;
        // The sprite's own rectangle (nearly every draw) needs no second transform.
        const bool own = box.x == 0 && box.y == 0 && box.width == w && box.height == h;
        // Maps the sprite's own w by h rectangle onto box. For the own box the result goes unused,
        // so a zero w or h does not reach the corners.
        const AffineTransform shift{box.width / w, 0, 0, box.height / h, box.x, box.y};
        q.corners = quadFor(own ? toWorld : toWorld.after(shift), w, h);
        // Two mirrorings cancel out: a mirrored copy of a sprite with flipX_ set is drawn
        // unflipped.
        if (flipX_ != mirrorX) {
            std::swap(q.corners.bl, q.corners.br);
            std::swap(q.corners.tl, q.corners.tr);
        }
        if (flipY_) {
            std::swap(q.corners.bl, q.corners.tl);
            std::swap(q.corners.br, q.corners.tr);
        }
        renderer.drawTexturedQuad(q);
    };
    drawPart(rect_, {0, 0, w, h}, false);
    // The copies are counted by dividing by w, so a sprite without size stops here.
    if (fillSides_ == 0 || w <= 0 || h <= 0) return;
    // The screen in the sprite's own points. At most a few copies a side: a picture shrunk to nothing would
    // otherwise ask for millions.
    const Size screen = Director::getInstance().getView().screen;
    const Rect local = toWorld.inverted().applyToRect({0, 0, screen.width, screen.height});
    constexpr float kSlack = 1e-3f;
    const int most = 8;
    // With w = 100 and the screen starting at -250, 2.5 rounds up to 3 copies. The slack stops a
    // rounding error from adding one for a sliver.
    const int left = (fillSides_ & kFillLeft) ? std::min(most, static_cast<int>(std::ceil(-local.x / w - kSlack))) : 0;
    const int right = (fillSides_ & kFillRight)
                          ? std::min(most, static_cast<int>(std::ceil((local.x + local.width) / w - 1 - kSlack)))
                          : 0;
    const float below = (fillSides_ & kFillBelow) ? -local.y : 0;
    const float above = (fillSides_ & kFillAbove) ? local.y + local.height - h : 0;
    // The picture's top and bottom rows (texture rows run downwards; flipped, they trade places).
    const Rect topRow{rect_.x, flipY_ ? rect_.y + rect_.height - 1 : rect_.y, rect_.width, 1};
    const Rect bottomRow{rect_.x, flipY_ ? rect_.y : rect_.y + rect_.height - 1, rect_.width, 1};
    // A count is negative when the screen ends short of that side; held at 0, the loop still
    // visits i = 0, which draws the strips above and below the sprite itself.
    for (int i = -std::max(left, 0); i <= std::max(right, 0); ++i) {
        // Every other copy is mirrored so that neighbours meet at the same picture column and no
        // seam shows. In C++ -1 % 2 is -1, hence the test against 0 and not 1.
        const bool mirror = i % 2 != 0;
        const float x = static_cast<float>(i) * w;
        if (i != 0) drawPart(rect_, {x, 0, w, h}, mirror);
        // One row of texels is stretched over the whole strip, continuing the picture's edge
        // colours to the end of the screen.
        if (below > kSlack) drawPart(bottomRow, {x, -below, w, below}, mirror);
        if (above > kSlack) drawPart(topRow, {x, h, w, above}, mirror);
    }
}

SpriteBatch* SpriteBatch::create(const std::string& path) {
    return createWithTexture(TextureCache::instance().addImage(path));
}

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture) {
    // The batch starts with the creator's reference, which autorelease gives up later; a caller
    // who wants to keep it must retain it.
    auto* b = new SpriteBatch();
    b->texture_ = texture;
    if (texture) texture->retain();
    b->autorelease();
    return b;
}

SpriteBatch::~SpriteBatch() {
    if (texture_) texture_->release();
}

}  // namespace sprig
