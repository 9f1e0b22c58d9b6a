// The browser page's frame skipper: which frames reach the real renderer, and that they reach it as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnchangedFrameSkipper.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace {

using sprig::Color4B;
using sprig::Quad;
using sprig::Renderer;
using sprig::TexturedQuad;
using sprig::web::UnchangedFrameSkipper;

// Writes down every call it gets, one letter a call: b(egin), q(uad), Q(uads, with the count), f(ill), e(nd).
class Recorder : public Renderer {
public:
    std::string calls;
    void beginFrame(Color4B) override { calls += 'b'; }
    void drawTexturedQuad(const TexturedQuad&) override { calls += 'q'; }
    void drawTexturedQuads(const TexturedQuad*, std::size_t n) override { calls += "Q" + std::to_string(n); }
    void fillQuad(const Quad&, Color4B) override { calls += 'f'; }
    void endFrame() override { calls += 'e'; }
};

struct Picture {
    sprig::Texture* texture = sprig::Texture::create({2, 2, std::vector<std::uint8_t>(16, 255)}, "p.png");
    Picture() {
        static int uploaded = 0;
        texture->setBackendData(&uploaded, [](void*) {});  // as if the renderer had its device copy
    }
    ~Picture() { sprig::AutoreleasePool::instance().drain(); }  // the picture was made autoreleased
};

// One frame: a sprite at x, a fill, and a batch of three particles.
void drawFrame(Renderer& r, const sprig::Texture* t, float x, Color4B clear = {0, 0, 0, 255}) {
    r.beginFrame(clear);
    TexturedQuad q;
    q.texture = t;
    q.source = {0, 0, 2, 2};
    q.corners = {{x, 0}, {x + 2, 0}, {x, 2}, {x + 2, 2}};
    q.color = {255, 255, 255, 255};
    r.drawTexturedQuad(q);
    r.fillQuad(q.corners, {10, 20, 30, 40});
    const TexturedQuad batch[3] = {q, q, q};
    r.drawTexturedQuads(batch, 3);
    r.endFrame();
}

}  // namespace

TEST(UnchangedFrameSkipper, PassesOnOnlyFramesThatDifferAndKeepsTheirCalls) {
    Picture picture;
    Recorder inner;
    UnchangedFrameSkipper skipper(inner);
    const std::string frame = "bqfQ3e";

    drawFrame(skipper, picture.texture, 0);
    EXPECT_EQ(inner.calls, frame) << "the first frame is drawn, its batch still one call";
    drawFrame(skipper, picture.texture, 0);
    EXPECT_EQ(inner.calls, frame) << "the same draws again are skipped";
    drawFrame(skipper, picture.texture, 1);
    EXPECT_EQ(inner.calls, frame + frame) << "a sprite moved";
    drawFrame(skipper, picture.texture, 1, {0, 0, 1, 255});
    EXPECT_EQ(inner.calls, frame + frame + frame) << "another clear colour";
    skipper.redraw();
    drawFrame(skipper, picture.texture, 1, {0, 0, 1, 255});
    EXPECT_EQ(inner.calls, frame + frame + frame + frame) << "a redraw was asked for";
    EXPECT_EQ(skipper.drawn(), 4);
    EXPECT_EQ(skipper.skipped(), 1);
}

TEST(UnchangedFrameSkipper, APictureNotYetUploadedIsAChangeEvenAtTheSameAddress) {
    Picture picture;
    Recorder inner;
    UnchangedFrameSkipper skipper(inner);
    drawFrame(skipper, picture.texture, 0);
    // A label's new picture may take the freed old one's address: it has no device copy yet.
    picture.texture->setBackendData(nullptr, nullptr);
    drawFrame(skipper, picture.texture, 0);
    EXPECT_EQ(skipper.drawn(), 2);
}
