// Layers: full-screen nodes placed by their lower-left corner that can sign up for targeted touches.
#pragma once

#include "sprig/Node.h"
#include "sprig/TouchDispatcher.h"

namespace sprig {

// A layer's content size is the visible size. With touch enabled it is registered with the touch dispatcher
// while it is running (registerWithTouchDispatcher is called on entering the running scene, or at once when
// touch is switched on while running) and unregistered when it leaves or touch is switched off.
class Layer : public Node, public TouchDelegate {
public:
    static Layer* create();
    bool init() override;
    const char* className() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Default: targeted, priority 0, not swallowing.
    virtual void registerWithTouchDispatcher();

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

    void onEnter() override;
    void onExit() override;
    void describe(JsonWriter& out) const override;

public:
    Layer();
    ~Layer() override;

protected:
private:
    bool touchEnabled_ = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    const char* className() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;
};

}  // namespace sprig
