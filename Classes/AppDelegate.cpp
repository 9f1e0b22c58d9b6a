// The game's application object.
#include "AppDelegate.h"

#include "GameLayer.h"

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
    // Level 1 is the first screen until the title screen exists.
    director.runWithScene(GameLayer::scene(1));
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
