// The static factories shared by every screen and dialog: create() and scene() of full screens, scene(opener, ...)
// of dialogs. See Layout.h for the whole recipe.
#pragma once

#include "sprig/Node.h"

namespace kelvo {

// Allocates a layer with every member at its zero value, lets `setup` store the factory's arguments, then runs the
// build step (init). On success the layer is handed to the autorelease pool and returned; on failure it is freed and
// null is returned. Layers keep their constructor public for this.
template <class T, class Setup>
T* createLayer(Setup&& setup) {
    T* layer = new T();
    setup(*layer);
    if (!layer->init()) {
        layer->release();  // the only reference: frees it
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

template <class T>
T* createLayer() {
    return createLayer<T>([](T&) {});
}

// A scene holding the layer made by createLayer; the scene is empty when the build step failed.
template <class T, class Setup>
sprig::Scene* sceneWithLayer(Setup&& setup) {
    sprig::Scene* scene = sprig::Scene::create();
    if (T* layer = createLayer<T>(static_cast<Setup&&>(setup))) scene->addChild(layer);
    return scene;
}

template <class T>
sprig::Scene* sceneWithLayer() {
    return sceneWithLayer<T>([](T&) {});
}

}  // namespace kelvo
