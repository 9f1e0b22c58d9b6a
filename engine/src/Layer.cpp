// Layers: corner-placed full-screen nodes that sign up for touches while running and touch-enabled.
#include "sprig/Layer.h"

#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Renderer.h"

namespace sprig {

// Provides a screen-sized node that can receive touches, and a variant that fills its area with
// one colour. The touch flag may be set at any time, but the dispatcher holds the layer only while
// it is also running: onEnter signs it up, onExit removes it, and setTouchEnabled does either at
// once on a running layer. The coloured variant keeps its colour and opacity in the node and reads
// them at each draw.
Layer::Layer() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Also here, so a subclass whose init() skips the base still covers the screen.
    setContentSize(Director::getInstance().getVisibleSize());
}

Layer::~Layer() = default;

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Before onEnter the flag is only stored; onEnter then acts on it.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, false);
}

// By default no touch is claimed; a subclass that wants one returns true.
bool Layer::onTouchBegan(Touch*) { return false; }
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Node::onExit();
}

void Layer::describe(JsonWriter& out) const {
    Node::describe(out);
    out.field("touch", touchEnabled_);
}

LayerColor* LayerColor::create(Color4B color) {
    const Size s = Director::getInstance().getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    // The alpha becomes the node's opacity, because draw takes its alpha from getDisplayedOpacity
    // and not from the original colour.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld) {
    const Color3B c = getColor();
    // The size is read at each draw, so a later setContentSize changes the filled area.
    renderer.fillQuad(quadFor(toWorld, getContentSize().width, getContentSize().height),
                      {c.r, c.g, c.b, static_cast<std::uint8_t>(getDisplayedOpacity())});
}

}  // namespace sprig
