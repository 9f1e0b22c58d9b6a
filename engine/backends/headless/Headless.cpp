// Headless backend: fixed 1/60 s frames with no window; features: frames, idle wall-clock time, shot hook.
// Not here: drawing the frame (the SDL backend's software renderer does it for shots).
#include "sprig/Headless.h"

#include "HeadlessServices.h"
#include "sdl2/SdlServices.h"
#include "sprig/Director.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

namespace sprig::headless {

namespace {
ShotHandler& shotSlot() {
    static ShotHandler handler;
    return handler;
}
}  // namespace

void setShotHandler(ShotHandler handler) { shotSlot() = std::move(handler); }

bool takeShot(const std::string& file, std::string& error) {
    if (!shotSlot()) {
        error = "pictures of the frame are not available in this build";
        return false;
    }
    return shotSlot()(file, error);
}

bool renderFrame(Image& out, std::string& error) { return sdl::renderFrame(out, error); }

void start(const Options& options) {
    Director& d = Director::getInstance();
    d.reset();
    d.setScreen(options.screenSize, options.fit);
    d.setRenderer(nullptr);
    clock().setFixedStep(kFrameSeconds);
    FileUtils::instance().resetSearchPaths();
    FileUtils::instance().addSearchPathFront(options.assetsDir);
    setLogCapture(true);
    installServices(options);
}

void runFrames(long long n) {
    Director& d = Director::getInstance();
    for (long long i = 0; i < n && !d.isEndRequested(); ++i) {
        if (d.isAnimating()) {
            d.mainLoop(kFrameSeconds);
        } else {
            clock().advanceIdle(kFrameSeconds);
        }
    }
}

void stop() {
    Director::getInstance().reset();
    settings().flush();
    uninstallServices();
}

}  // namespace sprig::headless
