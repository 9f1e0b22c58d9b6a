// Sprites (a rectangle of a texture, placed by its anchor) and sprite batches (a node holding a shared texture).
#pragma once

#include <string>

#include "sprig/Node.h"
#include "sprig/Texture.h"

namespace sprig {

// Anchor (0.5, 0.5). Content size = the size of the texture rectangle. A sprite whose file is missing logs one
// line naming it and stays empty (no texture, size 0) instead of failing.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& path);
    // rect in texture pixels, origin top-left.
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    ~Sprite() override;
    bool init() override;

    // Keeps the current rect if it fits; otherwise the whole texture.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // rect in texture pixels, origin top-left; also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    // Additive blending (glows, particles).
    void setAdditive(bool additive) { additive_ = additive; }
    // A scene's background: on the chosen sides, where the screen reaches past the sprite (the margins a screen
    // of another shape than the design leaves), the picture goes on to the screen's edge without a seam: to the
    // left and right as mirror images of itself, above and below as its edge row drawn out (sky stays sky, ground
    // stays ground, nothing stands upside down). Drawn only; the sprite's size, box and touches stay its own.
    enum FillSide : unsigned { kFillLeft = 1, kFillRight = 2, kFillBelow = 4, kFillAbove = 8, kFillAll = 15 };
    void setScreenFill(unsigned sides) { fillSides_ = sides & kFillAll; }
    void setFillsScreen(bool fills) { setScreenFill(fills ? static_cast<unsigned>(kFillAll) : 0u); }
    unsigned screenFill() const { return fillSides_; }

    const char* className() const override { return "Sprite"; }
    const Texture* dumpTexture() const override { return texture_; }
    std::optional<Rect> dumpRect() const override;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

public:
    Sprite();

protected:
private:
    Texture* texture_ = nullptr;  // retained
    Rect rect_;
    bool flipX_ = false, flipY_ = false, additive_ = false;
    unsigned fillSides_ = 0;
};

// Holds one texture for its child sprites (made with Sprite::createWithTexture(batch->getTexture(), rect)).
// Placed like a plain node at (0,0) with anchor (0,0). A missing file logs one line and leaves the texture null.
class SpriteBatch : public Node {
public:
    static SpriteBatch* create(const std::string& path);
    static SpriteBatch* createWithTexture(Texture* texture);
    ~SpriteBatch() override;
    Texture* getTexture() const { return texture_; }
    const char* className() const override { return "SpriteBatch"; }
    const Texture* dumpTexture() const override { return texture_; }

public:
    SpriteBatch() = default;

protected:
private:
    Texture* texture_ = nullptr;  // retained
};

}  // namespace sprig
