// Sprites and sprite batches.
#include "sprig/Sprite.h"

#include "sprig/Renderer.h"

namespace sprig {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::init() { return true; }

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
    Sprite* s = create();
    s->setTexture(TextureCache::instance().addImage(path));
    return s;
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    Sprite* s = create();
    if (Texture* t = TextureCache::instance().addImage(path)) {
        s->setTexture(t);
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

void Sprite::setTexture(Texture* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    if (!texture) {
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
    setContentSize({rect.width, rect.height});
}

std::optional<Rect> Sprite::dumpRect() const {
    if (!texture_) return std::nullopt;
    return rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_ || rect_.width <= 0 || rect_.height <= 0) return;
    TexturedQuad q;
    q.texture = texture_;
    q.source = rect_;
    q.corners = quadFor(toWorld, getContentSize().width, getContentSize().height);
    if (flipX_) {
        std::swap(q.corners.bl, q.corners.br);
        std::swap(q.corners.tl, q.corners.tr);
    }
    if (flipY_) {
        std::swap(q.corners.bl, q.corners.tl);
        std::swap(q.corners.br, q.corners.tr);
    }
    const Color3B c = getColor();
    q.color = {c.r, c.g, c.b, static_cast<std::uint8_t>(getDisplayedOpacity())};
    q.blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
    renderer.drawTexturedQuad(q);
}

SpriteBatch* SpriteBatch::create(const std::string& path) {
    return createWithTexture(TextureCache::instance().addImage(path));
}

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture) {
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
