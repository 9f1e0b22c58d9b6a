// Internal: the Renderer that draws through an SDL_Renderer: screen points to the output's pixels (more than one
// pixel a point on a high-DPI window).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "sprig/Renderer.h"
#include "sprig/Texture.h"

namespace sprig::sdl {

// The pixel format the renderer draws from fastest: the first format with an alpha channel that it lists, the
// one SDL itself picks for a picture with alpha (RGBA32 when it lists none).
Uint32 preferredTextureFormat(SDL_Renderer* renderer);
// The order a picture decodes to for the renderer to take it as it is (BGRA where it draws BGRA32, the
// ARGB8888 words of the software renderer on a little-endian machine), RGBA otherwise.
PixelOrder decodeOrderFor(Uint32 format);
// A picture's pixels (width x height, rows packed) in that format, for SDL_UpdateTexture with a pitch of width x
// 4; the same bytes when the picture is in it already. `scratch` holds the converted copy.
const void* inTextureFormat(const Image& image, Uint32 format, std::vector<Uint8>& scratch);

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, Size screenSize);
    ~SdlRenderer() override;

    void beginFrame(Color4B clearColor) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawTexturedRect(const TexturedRect& rect) override;
    void drawTexturedQuads(const TexturedQuad* quads, std::size_t count) override;
    void fillQuad(const Quad& corners, Color4B color) override;
    void endFrame() override;
    // The screen's size in points, when the window is resized.
    void setScreenSize(Size screenSize) { screen_ = screenSize; }

private:
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Vertex vertex(Vec2 point, Color4B color, float u, float v) const;
    // One copy of the texels `from` (null: the whole picture) to the window rectangle from `left` to `right`,
    // `bottom` to `top` in points (each pair in either order: reversed, the picture is mirrored on that axis).
    void copy(SDL_Texture* texture, const SDL_Rect* from, float left, float right, float bottom, float top);
    // Appends the quad's two triangles to the batch.
    void addCorners(const TexturedQuad& quad);

    SDL_Renderer* renderer_;
    Uint32 format_;  // every texture's pixel format
    Size screen_;
    float scaleX_ = 1, scaleY_ = 1;
    // Shared with every texture's backend data: false once this renderer (and with it its textures) is gone.
    std::shared_ptr<bool> alive_;
    // A batch of triangles, kept from frame to frame so that its capacity is reused.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace sprig::sdl
