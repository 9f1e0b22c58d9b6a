// The world map screen: builds the level map and the top and bottom frame, refreshes coins and lives each frame.
#include "MapLayer.h"

#include "sprig/Director.h"
#include "sprig/Node.h"

namespace kelvo {

sprig::Scene* MapLayer::scene()
{
    sprig::Scene* s = sprig::Scene::create();
    if (MapLayer* layer = create()) s->addChild(layer);
    return s;
}

MapLayer* MapLayer::create()
{
    auto* layer = new MapLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MapLayer::init()
{
    if (!sprig::Layer::init()) return false;
    const sprig::Size vs = sprig::Director::getInstance().getVisibleSize();
    sx = vs.width / 480.f;
    sy = vs.height / 800.f;
    return true;
}

} // namespace kelvo
