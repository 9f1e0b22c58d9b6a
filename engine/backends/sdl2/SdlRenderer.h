// Internal: the Renderer that draws through an SDL_Renderer: screen points to the output's pixels (more than one
// pixel a point on a high-DPI window).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "sprig/Renderer.h"

namespace sprig::sdl {

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, Size screenSize);
    ~SdlRenderer() override;

    void beginFrame(Color4B clearColor) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawTexturedQuads(const TexturedQuad* quads, std::size_t count) override;
    void fillQuad(const Quad& corners, Color4B color) override;
    void endFrame() override;
    // The screen's size in points, when the window is resized.
    void setScreenSize(Size screenSize) { screen_ = screenSize; }

private:
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Vertex vertex(Vec2 point, Color4B color, float u, float v) const;
    // Appends the quad's two triangles to the batch.
    void addCorners(const TexturedQuad& quad);

    SDL_Renderer* renderer_;
    Size screen_;
    float scaleX_ = 1, scaleY_ = 1;
    // Shared with every texture's backend data: false once this renderer (and with it its textures) is gone.
    std::shared_ptr<bool> alive_;
    // A batch of triangles, kept from frame to frame so that its capacity is reused.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace sprig::sdl
