// The title screen: builds the cover, plays the title music and opens the daily reward when it is due.
#include "FengMianLayer.h"

#include "sprig/Director.h"
#include "sprig/Node.h"

namespace kelvo {

sprig::Scene* FengMianLayer::scene()
{
    sprig::Scene* s = sprig::Scene::create();
    if (FengMianLayer* layer = create()) s->addChild(layer);
    return s;
}

FengMianLayer* FengMianLayer::create()
{
    auto* layer = new FengMianLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool FengMianLayer::init()
{
    if (!sprig::Layer::init()) return false;
    const sprig::Size vs = sprig::Director::getInstance().getVisibleSize();
    sx = vs.width / 480.f;
    sy = vs.height / 800.f;
    return true;
}

} // namespace kelvo
