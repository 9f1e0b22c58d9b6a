// The renderer that redraws only what changed on a kept canvas.
#include "DamageRenderer.h"

#include <algorithm>
#include <cmath>

#include "sprig/Texture.h"

namespace sprig::web {

namespace {

bool same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
bool same(const Quad& a, const Quad& b) {
    return same(a.bl, b.bl) && same(a.br, b.br) && same(a.tl, b.tl) && same(a.tr, b.tr);
}
bool same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool DamageRenderer::Draw::operator==(const Draw& o) const {
    return !fresh && !o.fresh && fill == o.fill && quad.texture == o.quad.texture && quad.blend == o.quad.blend &&
           quad.color == o.quad.color && same(quad.source, o.quad.source) && same(quad.corners, o.quad.corners);
}

void DamageRenderer::beginFrame(Color4B clearColor) {
    clear_ = clearColor;
    frame_.clear();
    int w = 0, h = 0;
    canvas_.size(w, h);
    if (w != width_ || h != height_) {
        // A resized canvas has lost its picture, and the layer with it.
        width_ = w;
        height_ = h;
        columns_ = (w + kCell - 1) / kCell;
        rows_ = (h + kCell - 1) / kCell;
        changed_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
        layer_.clear();
        redraw_ = true;
        topRedraw_ = true;
    }
    scaleX_ = screen_.width > 0 ? static_cast<float>(w) / screen_.width : 1;
    scaleY_ = screen_.height > 0 ? static_cast<float>(h) / screen_.height : 1;
}

void DamageRenderer::add(Draw d) {
    Quad& c = d.quad.corners;
    for (Vec2* p : {&c.bl, &c.br, &c.tl, &c.tr}) *p = {p->x * scaleX_, (screen_.height - p->y) * scaleY_};
    const float left = std::min({c.bl.x, c.br.x, c.tl.x, c.tr.x});
    const float right = std::max({c.bl.x, c.br.x, c.tl.x, c.tr.x});
    const float top = std::min({c.bl.y, c.br.y, c.tl.y, c.tr.y});
    const float bottom = std::max({c.bl.y, c.br.y, c.tl.y, c.tr.y});
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) return;
    // One pixel more on each side: filtering reaches the pixels next to a picture's edge.
    const float x0 = std::max(0.0f, std::floor(left) - 1), y0 = std::max(0.0f, std::floor(top) - 1);
    const float x1 = std::min(static_cast<float>(width_), std::ceil(right) + 1);
    const float y1 = std::min(static_cast<float>(height_), std::ceil(bottom) + 1);
    if (x1 <= x0 || y1 <= y0) return;  // off the canvas
    d.bounds = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    frame_.push_back(d);
}

void DamageRenderer::drawTexturedQuad(const TexturedQuad& quad) {
    if (quad.texture == nullptr || quad.texture->getWidth() <= 0 || quad.texture->getHeight() <= 0) return;
    add({false, quad.texture->getBackendData() == nullptr, quad, {}});
}

void DamageRenderer::fillQuad(const Quad& corners, Color4B color) {
    TexturedQuad q;
    q.corners = corners;
    q.color = color;
    add({true, false, q, {}});
}

void DamageRenderer::markChanged(const PixelRect& r) {
    const int c1 = (r.x + r.width - 1) / kCell, r1 = (r.y + r.height - 1) / kCell;
    for (int row = r.y / kCell; row <= r1; ++row) {
        for (int col = r.x / kCell; col <= c1; ++col) changed_[static_cast<std::size_t>(row * columns_ + col)] = 1;
    }
}

bool DamageRenderer::touchesChanged(const PixelRect& r) const {
    const int c1 = (r.x + r.width - 1) / kCell, r1 = (r.y + r.height - 1) / kCell;
    for (int row = r.y / kCell; row <= r1; ++row) {
        for (int col = r.x / kCell; col <= c1; ++col) {
            if (changed_[static_cast<std::size_t>(row * columns_ + col)] != 0) return true;
        }
    }
    return false;
}

// The changed cells as few rectangles: runs along each row, a run joined to the one above when it spans the same
// columns.
std::vector<PixelRect> DamageRenderer::changedRects() const {
    std::vector<PixelRect> rects;
    std::vector<std::size_t> above, here;  // rects that end on the row above / on this row
    for (int row = 0; row < rows_; ++row) {
        here.clear();
        for (int col = 0; col < columns_;) {
            if (changed_[static_cast<std::size_t>(row * columns_ + col)] == 0) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < columns_ && changed_[static_cast<std::size_t>(row * columns_ + col)] != 0) ++col;
            const int x = start * kCell, w = std::min(col * kCell, width_) - x;
            const int y = row * kCell, h = std::min((row + 1) * kCell, height_) - y;
            const auto joined = std::find_if(above.begin(), above.end(),
                                             [&](std::size_t i) { return rects[i].x == x && rects[i].width == w; });
            if (joined != above.end()) {
                rects[*joined].height += h;
                here.push_back(*joined);
            } else {
                here.push_back(rects.size());
                rects.push_back({x, y, w, h});
            }
        }
        above.swap(here);
    }
    return rects;
}

std::size_t DamageRenderer::commonPrefix(const std::vector<Draw>& a, const std::vector<Draw>& b) const {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

void DamageRenderer::drawOne(const Draw& d) {
    if (d.fill) {
        canvas_.fill(d.quad.corners, d.quad.color);
    } else {
        canvas_.draw(d.quad);
    }
}

// Where the top's draws start: at the first turned draw, unless an additive draw follows it (the top is composited
// with normal blending); the end of the frame's draws on a canvas without a top.
std::size_t DamageRenderer::topStart() const {
    if (!canvas_.hasTop()) return frame_.size();
    auto turned = [](const Draw& d) {
        const Quad& c = d.quad.corners;
        return !d.fill && (c.tl.y != c.tr.y || c.bl.y != c.br.y || c.tl.x != c.bl.x || c.tr.x != c.br.x);
    };
    const auto first = std::find_if(frame_.begin(), frame_.end(), turned);
    const bool additive =
        std::any_of(first, frame_.end(), [](const Draw& d) { return !d.fill && d.quad.blend == BlendMode::Additive; });
    return additive ? frame_.size() : static_cast<std::size_t>(first - frame_.begin());
}

// Whether the top is drawn again this frame (its draws are not the last frame's); if so, their tinted copies are made
// now, before the frame's first draw, so that no picture is written after a draw read it.
bool DamageRenderer::prepareTop() {
    const bool same = !topRedraw_ && std::equal(top_.begin(), top_.end(), lastTop_.begin(), lastTop_.end());
    if (same) {
        lastTop_.swap(top_);
        return false;
    }
    for (const Draw& d : top_) {
        if (!d.fill) canvas_.prepare(d.quad);
    }
    return true;
}

// Clears what the top holds and draws this frame's top draws on it whole.
void DamageRenderer::drawTop() {
    int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (const Draw& d : top_) {
        x0 = std::min(x0, d.bounds.x);
        y0 = std::min(y0, d.bounds.y);
        x1 = std::max(x1, d.bounds.x + d.bounds.width);
        y1 = std::max(y1, d.bounds.y + d.bounds.height);
    }
    const PixelRect box = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    canvas_.drawToTop(true);
    const PixelRect cleared = topRedraw_ ? PixelRect{0, 0, width_, height_} : topBounds_;
    if (cleared.width > 0 && cleared.height > 0) canvas_.clearTop(cleared);
    for (Draw& d : top_) {
        drawOne(d);
        d.fresh = false;  // uploaded by now
    }
    canvas_.drawToTop(false);
    const auto area = [](const PixelRect& r) { return static_cast<double>(r.width) * r.height; };
    changedScreens_ += std::max(area(topBounds_), area(box)) / (static_cast<double>(width_) * height_);
    topBounds_ = box;
    topRedraw_ = false;
    lastTop_.swap(top_);
}

void DamageRenderer::endFrame() {
    std::fill(changed_.begin(), changed_.end(), 0);
    if (width_ <= 0 || height_ <= 0) return;
    // The top's draws leave the frame's: what follows compares and draws the canvas's own.
    const std::size_t split = topStart();
    top_.assign(frame_.begin() + static_cast<std::ptrdiff_t>(split), frame_.end());
    frame_.resize(split);
    const bool topChanged = prepareTop();
    const bool whole = redraw_ || !(clear_ == lastClear_);
    if (!layer_.empty()) {
        const std::size_t kept = whole || !(layerClear_ == clear_) ? 0 : commonPrefix(layer_, frame_);
        if (kept == 0) {
            layer_.clear();  // the bottom draws changed
            stableFrames_ = 0;
        } else if (kept < layer_.size()) {
            shrinkLayer(kept);
        }
    }
    bool any = whole;
    if (whole) {
        std::fill(changed_.begin(), changed_.end(), 1);
    } else {
        // This frame's draws matched in order against the last frame's: a draw of either without its match changed.
        std::size_t j = 0;
        for (const Draw& d : frame_) {
            const std::size_t end = std::min(last_.size(), j + kLookAhead);
            std::size_t k = j;
            while (k < end && !(last_[k] == d)) ++k;
            if (k == end) {
                markChanged(d.bounds);
                any = true;
                continue;
            }
            any = any || k > j;
            for (; j < k; ++j) markChanged(last_[j].bounds);
            j = k + 1;
        }
        for (; j < last_.size(); ++j) {
            markChanged(last_[j].bounds);
            any = true;
        }
    }
    if (!any) {
        if (topChanged) {
            drawTop();
            ++drawn_;
            canvas_.present();
        } else {
            ++skipped_;
        }
        last_.swap(frame_);
        return;
    }
    redraw_ = false;
    ++drawn_;
    const std::vector<PixelRect> rects = changedRects();
    long long area = 0;
    for (const PixelRect& r : rects) area += static_cast<long long>(r.width) * r.height;
    changedScreens_ += static_cast<double>(area) / (static_cast<double>(width_) * height_);

    const std::size_t first = layer_.empty() ? 0 : layer_.size();
    for (std::size_t i = first; i < frame_.size(); ++i) {
        if (!frame_[i].fill && touchesChanged(frame_[i].bounds)) canvas_.prepare(frame_[i].quad);
    }
    canvas_.clipTo(rects);
    if (!layer_.empty()) {
        canvas_.copyLayer(rects);
    } else {
        canvas_.clear(rects, clear_);
    }
    for (std::size_t i = first; i < frame_.size(); ++i) {
        if (touchesChanged(frame_[i].bounds)) drawOne(frame_[i]);
    }
    for (Draw& d : frame_) d.fresh = false;  // uploaded by now: every fresh draw was a change, and drawn
    updateLayer(commonPrefix(frame_, last_));
    if (topChanged) drawTop();
    canvas_.present();
    lastClear_ = clear_;
    last_.swap(frame_);
}

// The layer's first `kept` draws are still this frame's bottom draws but the rest are not: the cells the rest touch
// are drawn again in the layer from the kept draws alone, so that a piece gone from the board costs its own cells,
// not the whole layer (which would leave every changed cell to be drawn from the background up until it is made
// again, and then cost a whole canvas to make).
void DamageRenderer::shrinkLayer(std::size_t kept) {
    for (std::size_t i = kept; i < layer_.size(); ++i) markChanged(layer_[i].bounds);
    const std::vector<PixelRect> rects = changedRects();
    for (std::size_t i = 0; i < kept; ++i) {
        if (!frame_[i].fill && touchesChanged(frame_[i].bounds)) canvas_.prepare(frame_[i].quad);
    }
    canvas_.clipTo(rects);
    canvas_.drawToLayer(true);
    canvas_.clear(rects, clear_);
    for (std::size_t i = 0; i < kept; ++i) {
        if (touchesChanged(frame_[i].bounds)) drawOne(frame_[i]);
    }
    canvas_.drawToLayer(false);
    std::fill(changed_.begin(), changed_.end(), 0);
    layer_.resize(kept);
    stableFrames_ = 0;
}

// Once the bottom draws above the layer (all of them while there is none) have stayed the same over several drawn
// frames, those draws go in the layer, drawn there whole, once, over what it holds.
void DamageRenderer::updateLayer(std::size_t prefix) {
    const std::size_t have = layer_.size();
    if (prefix <= have) {
        stableFrames_ = 0;  // nothing above the layer stayed
        return;
    }
    stablePrefix_ = stableFrames_ == 0 ? prefix : std::min(stablePrefix_, prefix);
    if (++stableFrames_ < kStableFrames) return;
    stableFrames_ = 0;
    for (std::size_t i = have; i < stablePrefix_; ++i) {
        if (!frame_[i].fill) canvas_.prepare(frame_[i].quad);
    }
    const std::vector<PixelRect> all{{0, 0, width_, height_}};
    canvas_.clipTo(all);
    canvas_.drawToLayer(true);
    if (have == 0) canvas_.clear(all, clear_);
    for (std::size_t i = have; i < stablePrefix_; ++i) drawOne(frame_[i]);
    canvas_.drawToLayer(false);
    layer_.assign(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(stablePrefix_));
    layerClear_ = clear_;
}

}  // namespace sprig::web
