// A renderer in front of the page's own that draws and presents a frame only when it differs from the last one.
#pragma once

#include <cstddef>
#include <vector>

#include "sprig/Renderer.h"

namespace sprig::web {

// Records a frame's draws and, at its end, passes them on only when they differ from the last frame passed on (or
// a redraw is asked for). A canvas that is not drawn to keeps showing its last picture, so a scene at rest costs
// the browser's software GL nothing. A picture first seen this frame (no device copy yet) counts as a change: a
// new picture may sit at a freed one's address.
class UnchangedFrameSkipper : public Renderer {
public:
    explicit UnchangedFrameSkipper(Renderer& inner) : inner_(inner) {}

    void beginFrame(Color4B clearColor) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawTexturedQuads(const TexturedQuad* quads, std::size_t count) override;
    void fillQuad(const Quad& corners, Color4B color) override;
    void endFrame() override;

    // The next frame is passed on whatever it draws (a resized canvas, a new drawing context).
    void redraw() { redraw_ = true; }
    // Frames passed on and frames skipped since the page started.
    long long drawn() const { return drawn_; }
    long long skipped() const { return skipped_; }

private:
    struct Draw {
        enum Kind { Single, Fill, BatchStart, BatchMore } kind = Single;  // batches are passed on as batches
        TexturedQuad quad;  // a fill keeps its corners and colour here, without a texture
        bool operator==(const Draw& o) const;
    };
    Renderer& inner_;
    Color4B clear_{}, lastClear_{};
    std::vector<Draw> frame_, last_;
    std::vector<TexturedQuad> batch_;
    bool redraw_ = true;
    bool newPicture_ = false;
    long long drawn_ = 0, skipped_ = 0;
};

}  // namespace sprig::web
