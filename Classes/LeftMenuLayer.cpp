// The side menu: its four buttons and what they do on each of the three screens.
#include "LeftMenuLayer.h"

#include "sprig/Director.h"

namespace kelvo {

sprig::Scene* LeftMenuLayer::scene(sprig::Layer* opener, int exitMode, int musicId, int helpFlag, int level)
{
    sprig::Scene* s = sprig::Scene::create();
    auto* layer = new LeftMenuLayer();
    layer->opener = opener;
    layer->exitMode = exitMode;
    layer->musicId = musicId;
    layer->helpFlag = helpFlag;
    layer->level = level;
    if (!layer->init()) {
        delete layer;
        return s;
    }
    layer->autorelease();
    s->addChild(layer);
    return s;
}

bool LeftMenuLayer::init()
{
    if (!sprig::Layer::init()) return false;
    const sprig::Size vs = sprig::Director::getInstance().getVisibleSize();
    sx = vs.width / 480.f;
    sy = vs.height / 800.f;
    return true;
}

} // namespace kelvo
