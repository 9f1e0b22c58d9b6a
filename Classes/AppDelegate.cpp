// The game's application object.
#include "AppDelegate.h"

#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/Layer.h"
#include "sprig/Node.h"

namespace kelvo {

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    sprig::Director& director = sprig::Director::getInstance();
    director.setAnimationInterval(1.0 / 60);
    // Placeholder first screen until the title screen exists: an empty scene holding one full-screen layer.
    sprig::Scene* scene = sprig::Scene::create();
    scene->addChild(sprig::Layer::create());
    director.runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    sprig::Director::getInstance().stopAnimation();
    sprig::audio().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    sprig::Director::getInstance().startAnimation();
    sprig::audio().resumeBackgroundMusic();
}

}  // namespace kelvo
