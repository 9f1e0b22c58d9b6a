// Shared test fixture: a clean director on the fixed 1/60 s clock, a node that counts its instances, and a
// renderer that records what is drawn.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprig/Director.h"
#include "sprig/Layer.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"
#include "sprig/Ref.h"
#include "sprig/Renderer.h"
#include "sprig/Texture.h"

namespace sprig::test {

constexpr double kStep = 1.0 / 60.0;

// A node that counts live instances, so a test can see that everything it built was freed.
class CountedNode : public Layer {
public:
    static inline int live = 0;
    CountedNode() { ++live; }
    ~CountedNode() override { --live; }
    static CountedNode* create() { return makeAutoreleased<CountedNode>(); }
    const char* className() const override { return "CountedNode"; }
};

class CountedRef : public Ref {
public:
    static inline int live = 0;
    CountedRef() { ++live; }
    ~CountedRef() override { --live; }
};

// Records the texture path of every quad drawn.
class RecordingRenderer : public Renderer {
public:
    std::vector<std::string> drawn;
    std::vector<TexturedQuad> quads;
    void drawTexturedQuad(const TexturedQuad& q) override {
        drawn.push_back(q.texture ? q.texture->getPath() : "?");
        quads.push_back(q);
    }
    void fillQuad(const Quad&, Color4B) override { drawn.push_back("fill"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        Director::getInstance().setScreen({480, 800});
        clock().reset();
        clock().setFixedStep(kStep);
        CountedNode::live = 0;
        CountedRef::live = 0;
    }
    void TearDown() override {
        Director::getInstance().reset();
        EXPECT_EQ(CountedNode::live, 0) << "nodes leaked";
        EXPECT_EQ(CountedRef::live, 0) << "objects leaked";
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(kStep);
    }
    // A running scene with one layer, returned for building on.
    static Layer* runLayer() {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        Director::getInstance().runWithScene(scene);
        return layer;
    }
    // A 1x1 texture registered under `path`.
    static Texture* texture(const std::string& path, int w = 4, int h = 4) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(static_cast<std::size_t>(w * h * 4), 255);
        Texture* t = Texture::create(std::move(img), path);
        TextureCache::instance().addTexture(path, t);
        return t;
    }
};

}  // namespace sprig::test
