// The page's renderer that skips frames drawing what the last one drew.
#include "UnchangedFrameSkipper.h"

#include "sprig/Texture.h"

namespace sprig::web {

namespace {

// Holds a frame's draws back until its end and replays them into the inner renderer only when
// needed. The draw calls append to frame_ in order; endFrame compares that list and the clear
// colour with last_ and lastClear_, then counts a skip or replays. A pending redraw or a picture
// without a device copy forces the replay even when the two lists match.
bool same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
bool same(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool same(const Quad& a, const Quad& b) {
    return same(a.bl, b.bl) && same(a.br, b.br) && same(a.tl, b.tl) && same(a.tr, b.tr);
}
bool same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool UnchangedFrameSkipper::Draw::operator==(const Draw& o) const {
    return kind == o.kind && quad.texture == o.quad.texture && quad.blend == o.quad.blend &&
           same(quad.source, o.quad.source) && same(quad.corners, o.quad.corners) && same(quad.color, o.quad.color);
}

void UnchangedFrameSkipper::beginFrame(Color4B clearColor) {
    clear_ = clearColor;
    frame_.clear();
    newPicture_ = false;
}

void UnchangedFrameSkipper::drawTexturedQuad(const TexturedQuad& quad) {
    if (quad.texture != nullptr && quad.texture->getBackendData() == nullptr) newPicture_ = true;
    frame_.push_back({Draw::Single, quad});
}

void UnchangedFrameSkipper::drawTexturedQuads(const TexturedQuad* quads, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (quads[i].texture != nullptr && quads[i].texture->getBackendData() == nullptr) newPicture_ = true;
        // Marking the first quad keeps neighbouring batches apart: batches of 2 and 3 are recorded
        // as BatchStart, BatchMore, BatchStart, BatchMore, BatchMore and replayed as two calls. A
        // count of 0 records nothing.
        frame_.push_back({i == 0 ? Draw::BatchStart : Draw::BatchMore, quads[i]});
    }
}

void UnchangedFrameSkipper::fillQuad(const Quad& corners, Color4B color) {
    TexturedQuad q;
    q.corners = corners;
    q.color = color;
    frame_.push_back({Draw::Fill, q});
}

void UnchangedFrameSkipper::endFrame() {
    if (!redraw_ && !newPicture_ && same(clear_, lastClear_) && frame_ == last_) {
        ++skipped_;
        return;
    }
    redraw_ = false;
    ++drawn_;
    inner_.beginFrame(clear_);
    for (std::size_t i = 0; i < frame_.size();) {
        const Draw& d = frame_[i];
        if (d.kind == Draw::Fill) {
            inner_.fillQuad(d.quad.corners, d.quad.color);
            ++i;
        } else if (d.kind == Draw::Single) {
            inner_.drawTexturedQuad(d.quad);
            ++i;
        } else {
            batch_.clear();
            // The entry at i is a BatchStart here, so it is taken untested; i stops at the first
            // entry outside this batch.
            do {
                batch_.push_back(frame_[i++].quad);
            } while (i < frame_.size() && frame_[i].kind == Draw::BatchMore);
            inner_.drawTexturedQuads(batch_.data(), batch_.size());
        }
    }
    inner_.endFrame();
    lastClear_ = clear_;
    // Swapping keeps both lists' storage for reuse; beginFrame empties the older list that frame_
    // now holds.
    last_.swap(frame_);
}

}  // namespace sprig::web
