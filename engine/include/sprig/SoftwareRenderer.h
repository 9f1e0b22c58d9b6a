// Draws frames in software into an RGBA picture (the headless `shot`, and tests that look at pixels).
#pragma once

#include "sprig/Renderer.h"
#include "sprig/Texture.h"

namespace sprig {

// One pixel per point; row 0 of the picture is the top of the visible area. Quads are sampled nearest-texel
// (pictures drawn unscaled come out exactly), alpha-blended or added as their blend mode says.
class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int width, int height);

    void beginFrame(Color4B clearColor) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void fillQuad(const Quad& corners, Color4B color) override;

    const Image& image() const { return frame_; }

private:
    template <typename Shade>
    void rasterize(const Quad& q, Shade&& shade);
    void blend(std::size_t offset, float r, float g, float b, float a, BlendMode mode);

    Image frame_;
};

// Renders the running scene at the visible size with a black background.
Image renderCurrentFrame();

}  // namespace sprig
