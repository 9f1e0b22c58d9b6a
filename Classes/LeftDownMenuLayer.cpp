// The side menu's corner button, laid exactly over the opener's own menu button.
#include "LeftDownMenuLayer.h"

#include "sprig/Director.h"

namespace kelvo {

sprig::Scene* LeftDownMenuLayer::scene(sprig::Layer* opener, int mode)
{
    sprig::Scene* s = sprig::Scene::create();
    auto* layer = new LeftDownMenuLayer();
    layer->opener = opener;
    layer->mode = mode;
    if (!layer->init()) {
        delete layer;
        return s;
    }
    layer->autorelease();
    s->addChild(layer);
    return s;
}

bool LeftDownMenuLayer::init()
{
    if (!sprig::Layer::init()) return false;
    const sprig::Size vs = sprig::Director::getInstance().getVisibleSize();
    sx = vs.width / 480.f;
    sy = vs.height / 800.f;
    return true;
}

} // namespace kelvo
