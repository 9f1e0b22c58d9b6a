// Software rasteriser: parallelogram quads mapped back to texture space per pixel, blended into RGBA8.
#include "sprig/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "sprig/Director.h"

namespace sprig {

// Draws quads into an RGBA8 picture kept in frame_. The two draw calls work out colour and alpha,
// rasterize finds the covered pixels and passes each one's texture position and byte offset back,
// and blend mixes the colour into those four bytes. Quads use window coordinates with y growing
// upwards, while the picture is stored top row first. renderCurrentFrame sizes a renderer to the
// visible area, lets the Director draw the scene through it and returns the picture. A negative
// size counts as 0, giving a picture without pixels.
SoftwareRenderer::SoftwareRenderer(int width, int height) {
    frame_.width = std::max(0, width);
    frame_.height = std::max(0, height);
    frame_.pixels.assign(static_cast<std::size_t>(frame_.width) * static_cast<std::size_t>(frame_.height) * 4, 0);
}

void SoftwareRenderer::beginFrame(Color4B clearColor) {
    for (std::size_t i = 0; i + 3 < frame_.pixels.size(); i += 4) {
        frame_.pixels[i] = clearColor.r;
        frame_.pixels[i + 1] = clearColor.g;
        frame_.pixels[i + 2] = clearColor.b;
        frame_.pixels[i + 3] = clearColor.a;
    }
}

// o is the byte offset of the pixel's red. The colours run from 0 to 255 and are not yet
// multiplied by a, which runs from 0 to 1.
void SoftwareRenderer::blend(std::size_t o, float r, float g, float b, float a, BlendMode mode) {
    std::uint8_t* px = frame_.pixels.data() + o;
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    if (mode == BlendMode::Additive) {
        // Sums past 255 are held there by to8 instead of wrapping round: 200 plus 255 at half
        // alpha is 327.5 and stores 255.
        px[0] = to8(px[0] + r * a);
        px[1] = to8(px[1] + g * a);
        px[2] = to8(px[2] + b * a);
        px[3] = to8(px[3] + 255.0f * a);
        return;
    }
    // White with alpha 128 over opaque black gives 128 in each colour, and the pixel's own alpha
    // stays 255.
    const float keep = 1.0f - a;
    px[0] = to8(r * a + px[0] * keep);
    px[1] = to8(g * a + px[1] * keep);
    px[2] = to8(b * a + px[2] * keep);
    px[3] = to8(255.0f * a + px[3] * keep);
}

// Calls shade(u, v, offset) for every pixel whose centre lies inside the parallelogram bl, br, tl (tr is
// implied), with (u, v) in [0, 1) from bl along bl->br and bl->tl.
template <typename Shade>
void SoftwareRenderer::rasterize(const Quad& q, Shade&& shade) {
    const float ex = q.br.x - q.bl.x, ey = q.br.y - q.bl.y;  // u axis
    const float fx = q.tl.x - q.bl.x, fy = q.tl.y - q.bl.y;  // v axis
    // The signed area of the parallelogram. Near zero the quad has collapsed to a line and
    // dividing by it would be meaningless; a negative area is a mirrored quad and still draws, as
    // the signs cancel in u and v.
    const float det = ex * fy - ey * fx;
    if (std::fabs(det) < 1e-6f || frame_.width == 0 || frame_.height == 0) return;
    for (const Vec2& p : {q.bl, q.br, q.tl, q.tr}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // a degenerate transform draws nothing
    }
    // Clamped to just around the frame before any conversion to int, so that huge quads stay well defined.
    const float w = static_cast<float>(frame_.width), h = static_cast<float>(frame_.height);
    const float minX = std::clamp(std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), -1.0f, w + 1);
    const float maxX = std::clamp(std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), -1.0f, w + 1);
    const float minY = std::clamp(std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), -1.0f, h + 1);
    const float maxY = std::clamp(std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y}), -1.0f, h + 1);
    // The box may reach a pixel past the quad, as the test on u and v makes the final choice; it
    // must only stay inside the frame, because the offset is not checked again.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(frame_.width - 1, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(frame_.height - 1, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f - q.bl.y;
        const int row = frame_.height - 1 - y;  // window y grows upwards, picture rows downwards
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - q.bl.x;
            // Solves p = u * e + v * f for the pixel centre. With e = (10, 0), f = (0, 20) and p =
            // (5, 5), det is 200, u is 100 / 200 = 0.5 and v is 50 / 200 = 0.25.
            const float u = (px * fy - py * fx) / det;
            const float v = (ex * py - ey * px) / det;
            // The upper ends are left out so that a centre exactly on the edge between two quads
            // laid side by side falls to one of them and is not blended twice.
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            const std::size_t pixel =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_.width) + static_cast<std::size_t>(x);
            shade(u, v, pixel * 4);
        }
    }
}

void SoftwareRenderer::drawTexturedQuad(const TexturedQuad& quad) {
    const Texture* t = quad.texture;
    if (t == nullptr || t->getWidth() <= 0 || t->getHeight() <= 0) return;
    const Image& img = t->getImage();
    const float cr = quad.color.r / 255.0f, cg = quad.color.g / 255.0f, cb = quad.color.b / 255.0f;
    const float ca = quad.color.a / 255.0f;
    if (ca <= 0) return;
    const Rect s = quad.source;
    rasterize(quad.corners, [&](float u, float v, std::size_t o) {
        // v runs up the picture, texture rows run down it.
        const int tx = std::clamp(static_cast<int>(std::floor(s.x + u * s.width)), 0, img.width - 1);
        // For a source 16 high starting at y 0, v = 0.25 reads row 12. The clamp makes a source
        // that overruns the picture repeat its edge texels instead of reading outside the pixels.
        const int ty = std::clamp(static_cast<int>(std::floor(s.y + (1.0f - v) * s.height)), 0, img.height - 1);
        const std::uint8_t* texel =
            img.pixels.data() +
            (static_cast<std::size_t>(ty) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(tx)) * 4;
        // The texel's alpha and the quad's multiply: 128 in both gives about 0.25.
        const float a = texel[3] / 255.0f * ca;
        if (a <= 0) return;
        blend(o, texel[0] * cr, texel[1] * cg, texel[2] * cb, a, quad.blend);
    });
}

void SoftwareRenderer::fillQuad(const Quad& corners, Color4B color) {
    const float a = color.a / 255.0f;
    if (a <= 0) return;
    rasterize(corners, [&](float, float, std::size_t o) { blend(o, color.r, color.g, color.b, a, BlendMode::Alpha); });
}

Image renderCurrentFrame() {
    Director& director = Director::getInstance();
    const Size size = director.getVisibleSize();
    // Fractions of a point are rounded to whole pixels, so a visible width of 319.6 gives 320
    // columns.
    SoftwareRenderer renderer(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    director.drawScene(renderer);  // clears to black first
    return renderer.image();
}

}  // namespace sprig
