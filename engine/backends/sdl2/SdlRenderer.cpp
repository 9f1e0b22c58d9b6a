// Draws upright sprites as texture copies and other quads and fills with SDL_RenderGeometry; pictures are
// uploaded once, in the renderer's own pixel format so that a copy needs no conversion, and kept on the Texture,
// with their modulation and blending set only when they change.
#include "SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "sprig/Log.h"
#include "sprig/Texture.h"

namespace sprig::sdl {

namespace {

struct GpuTexture {
    SDL_Texture* texture = nullptr;
    std::shared_ptr<bool> rendererAlive;
    float width = 0, height = 0;  // the picture's, so that a sprite's draw need not read the Texture
    // The texture's modulation and blending as last set, so that a run of sprites alike sets them once.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Color4B modulation{255, 255, 255, 255};
};

// Sets what differs from the texture's current state.
void applyState(GpuTexture& gpu, SDL_BlendMode blend, Color4B modulation) {
    if (gpu.blend != blend) {
        SDL_SetTextureBlendMode(gpu.texture, blend);
        gpu.blend = blend;
    }
    const Color4B& m = gpu.modulation;
    if (m.r != modulation.r || m.g != modulation.g || m.b != modulation.b) {
        SDL_SetTextureColorMod(gpu.texture, modulation.r, modulation.g, modulation.b);
    }
    if (m.a != modulation.a) SDL_SetTextureAlphaMod(gpu.texture, modulation.a);
    gpu.modulation = modulation;
}

bool whole(float v) { return v == static_cast<float>(static_cast<int>(v)); }

SDL_Rect texelRect(const Rect& s) {
    return {static_cast<int>(s.x), static_cast<int>(s.y), static_cast<int>(s.width), static_cast<int>(s.height)};
}

void destroyGpuTexture(void* data) {
    auto* gpu = static_cast<GpuTexture*>(data);
    // A renderer destroys its textures itself; only free ours while it lives.
    if (gpu->texture != nullptr && gpu->rendererAlive && *gpu->rendererAlive) SDL_DestroyTexture(gpu->texture);
    delete gpu;
}

}  // namespace

Uint32 preferredTextureFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            const Uint32 f = info.texture_formats[i];
            if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BYTESPERPIXEL(f) == 4) return f;
        }
    }
    return SDL_PIXELFORMAT_RGBA32;
}

PixelOrder decodeOrderFor(Uint32 format) {
    return format == SDL_PIXELFORMAT_BGRA32 ? PixelOrder::Bgra : PixelOrder::Rgba;
}

const void* inTextureFormat(const Image& image, Uint32 format, std::vector<Uint8>& scratch) {
    const Uint32 from = image.order == PixelOrder::Bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
    if (format == from) return image.pixels.data();
    const int w = image.width, h = image.height;
    scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_ConvertPixels(w, h, from, image.pixels.data(), w * 4, format, scratch.data(), w * 4) != 0) return nullptr;
    return scratch.data();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size screenSize)
    : renderer_(renderer), format_(preferredTextureFormat(renderer)), screen_(screenSize),
      alive_(std::make_shared<bool>(true)) {}

SdlRenderer::~SdlRenderer() { *alive_ = false; }

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    auto* gpu = static_cast<GpuTexture*>(texture->getBackendData());
    if (gpu != nullptr && gpu->rendererAlive == alive_) return gpu->texture;
    const int w = texture->getWidth(), h = texture->getHeight();
    // A picture that cannot be decoded has been named in the log already; it draws nothing.
    const bool decoded = texture->pixels() != nullptr;
    SDL_Texture* t = decoded ? SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h) : nullptr;
    if (decoded) {
        // The converted copy, if one is needed, lives only as long as the upload.
        std::vector<Uint8> converted;
        const void* pixels = t != nullptr ? inTextureFormat(texture->getImage(), format_, converted) : nullptr;
        if (pixels == nullptr) {
            log("window: cannot upload the picture %s (%s)", texture->getPath().c_str(), SDL_GetError());
            if (t != nullptr) SDL_DestroyTexture(t);
            t = nullptr;
        } else {
            SDL_UpdateTexture(t, nullptr, pixels, w * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
    // The backend slot is the engine's cache for device copies; it is not part of the picture's value, and
    // neither are the decoded pixels, which the device copy now holds (a picture file decodes again if asked).
    auto* mutableTexture = const_cast<Texture*>(texture);
    mutableTexture->setBackendData(new GpuTexture{t, alive_, static_cast<float>(w), static_cast<float>(h)},
                                   destroyGpuTexture);
    if (t != nullptr) mutableTexture->releasePixels();
    return t;
}

SDL_Vertex SdlRenderer::vertex(Vec2 p, Color4B c, float u, float v) const {
    SDL_Vertex out{};
    out.position.x = p.x * scaleX_;
    out.position.y = (screen_.height - p.y) * scaleY_;  // window rows grow downwards
    out.color = SDL_Color{c.r, c.g, c.b, c.a};
    out.tex_coord.x = u;
    out.tex_coord.y = v;
    return out;
}

void SdlRenderer::beginFrame(Color4B clearColor) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && screen_.width > 0 && screen_.height > 0) {
        // Screen points to output pixels: 1 on a plain window, the display's pixel ratio on a high-DPI one.
        scaleX_ = static_cast<float>(w) / screen_.width;
        scaleY_ = static_cast<float>(h) / screen_.height;
    }
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexturedQuad(const TexturedQuad& q) {
    if (q.texture == nullptr || q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0) return;
    // The device copy made for this renderer is read straight off the picture; only the first draw makes it.
    auto* kept = static_cast<GpuTexture*>(q.texture->getBackendData());
    SDL_Texture* t = kept != nullptr && kept->rendererAlive == alive_ ? kept->texture : textureFor(q.texture);
    if (t == nullptr) return;
    auto& gpu = *static_cast<GpuTexture*>(q.texture->getBackendData());
    const SDL_BlendMode blend = q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const Quad& c = q.corners;
    const Rect& s = q.source;
    // Most sprites are upright rectangles of whole texels: one copy, with the colour as the texture's modulation.
    const bool upright = c.bl.y == c.br.y && c.tl.y == c.tr.y && c.bl.x == c.tl.x && c.br.x == c.tr.x &&
                         std::isfinite(c.bl.x) && std::isfinite(c.br.x) && std::isfinite(c.bl.y) &&
                         std::isfinite(c.tl.y);
    if (upright && whole(s.x) && whole(s.y) && whole(s.width) && whole(s.height)) {
        applyState(gpu, blend, q.color);
        const SDL_Rect from = texelRect(s);
        copy(t, &from, c.bl.x, c.br.x, c.bl.y, c.tl.y);
        return;
    }
    // Turned or sheared (particles): two triangles with the colour on the corners, the texture unmodulated.
    applyState(gpu, blend, {255, 255, 255, 255});
    vertices_.clear();
    indices_.clear();
    addCorners(q);
    SDL_RenderGeometry(renderer_, t, vertices_.data(), 4, indices_.data(), 6);
}

void SdlRenderer::copy(SDL_Texture* t, const SDL_Rect* from, float x0, float x1, float y0, float y1) {
    const float left = std::min(x0, x1), top = std::max(y0, y1);
    const SDL_FRect to{left * scaleX_, (screen_.height - top) * scaleY_, std::fabs(x1 - x0) * scaleX_,
                       std::fabs(y1 - y0) * scaleY_};
    const int flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) {
        SDL_RenderCopyF(renderer_, t, from, &to);
    } else {
        SDL_RenderCopyExF(renderer_, t, from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

namespace {
// Out of line, so that the common copy below keeps a small frame.
[[gnu::noinline]] void drawAsQuad(Renderer& renderer, const TexturedRect& r) { renderer.drawTexturedQuad(r.quad()); }
}  // namespace

void SdlRenderer::drawTexturedRect(const TexturedRect& r) {
    // A sprite whose picture is already on this renderer, at a finite place, of whole texels (nearly every one, and
    // most show the whole picture, which SDL copies without clipping a source rectangle): copied straight away.
    // Anything else goes the general quad's way.
    auto* gpu = r.texture != nullptr ? static_cast<GpuTexture*>(r.texture->getBackendData()) : nullptr;
    const Rect& s = r.source;
    const float x1 = r.x + r.width, y1 = r.y + r.height;
    // One sum is finite only if every corner is (a huge one that overflows merely takes the general way).
    if (gpu == nullptr || gpu->rendererAlive != alive_ || gpu->texture == nullptr ||
        !std::isfinite((r.x + x1) + (r.y + y1))) {
        drawAsQuad(*this, r);
        return;
    }
    const bool wholePicture = s.x == 0 && s.y == 0 && s.width == gpu->width && s.height == gpu->height;
    if (!wholePicture && !(whole(s.x) && whole(s.y) && whole(s.width) && whole(s.height))) {
        drawAsQuad(*this, r);
        return;
    }
    applyState(*gpu, r.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, r.color);
    SDL_Rect part{};
    if (!wholePicture) part = texelRect(s);
    // The corners as the quad would hold them: mirroring swaps the ends of a side.
    copy(gpu->texture, wholePicture ? nullptr : &part, r.flipX ? x1 : r.x, r.flipX ? r.x : x1, r.flipY ? y1 : r.y,
         r.flipY ? r.y : y1);
}

void SdlRenderer::addCorners(const TexturedQuad& q) {
    const float tw = static_cast<float>(q.texture->getWidth());
    const float th = static_cast<float>(q.texture->getHeight());
    const float u0 = q.source.x / tw, u1 = (q.source.x + q.source.width) / tw;
    const float v0 = q.source.y / th, v1 = (q.source.y + q.source.height) / th;  // v0 is the top row
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(vertex(q.corners.bl, q.color, u0, v1));
    vertices_.push_back(vertex(q.corners.br, q.color, u1, v1));
    vertices_.push_back(vertex(q.corners.tl, q.color, u0, v0));
    vertices_.push_back(vertex(q.corners.tr, q.color, u1, v0));
    for (const int i : {0, 1, 2, 1, 3, 2}) indices_.push_back(first + i);
}

void SdlRenderer::drawTexturedQuads(const TexturedQuad* quads, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        // The run of quads sharing the first one's texture and blend mode goes in one call.
        const TexturedQuad& head = quads[i];
        std::size_t end = i + 1;
        while (end < count && quads[end].texture == head.texture && quads[end].blend == head.blend) ++end;
        SDL_Texture* t =
            end - i > 1 && head.texture != nullptr && head.texture->getWidth() > 0 && head.texture->getHeight() > 0
                ? textureFor(head.texture)
                : nullptr;
        if (t == nullptr) {
            for (; i < end; ++i) drawTexturedQuad(quads[i]);
            continue;
        }
        auto& gpu = *static_cast<GpuTexture*>(head.texture->getBackendData());
        applyState(gpu, head.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                   {255, 255, 255, 255});
        vertices_.clear();
        indices_.clear();
        for (; i < end; ++i) addCorners(quads[i]);
        SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
}

void SdlRenderer::fillQuad(const Quad& corners, Color4B color) {
    const SDL_Vertex vs[4] = {vertex(corners.bl, color, 0, 0), vertex(corners.br, color, 0, 0),
                              vertex(corners.tl, color, 0, 0), vertex(corners.tr, color, 0, 0)};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vs, 4, indices, 6);
}

void SdlRenderer::endFrame() { SDL_RenderPresent(renderer_); }

}  // namespace sprig::sdl
