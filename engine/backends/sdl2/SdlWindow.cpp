// SDL2 window backend. Does: resizable window (scene stretched to it), hardware renderer with vsync and a
// software fallback, real-time frames paced to the director's interval, mouse as the finger (down, drag, up),
// focus lost / minimised -> background hook, regained / restored -> foreground hook, closing -> clean end.
// Does not (yet): multi-touch, keyboard input, high-DPI scaling beyond the stretched output size.
#include "sprig/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "SdlRenderer.h"
#include "SdlServices.h"
#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/Ref.h"
#include "sprig/Settings.h"
#include "sprig/SqliteSettings.h"
#include "sprig/Texture.h"

namespace sprig::sdl {

namespace {

constexpr int kMouseFinger = 1;

// SDL falls back to its offscreen driver when there is no display; that is only wanted when asked for.
bool hasDisplay(std::string& why) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        why = "no video driver";
        return false;
    }
    const bool virtualDriver = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (virtualDriver && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        why = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
        return false;
    }
    return true;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))
        return r;
    log("window: no hardware renderer (%s); drawing in software", SDL_GetError());
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

class WindowRun {
public:
    WindowRun(SDL_Window* window, Size visible) : window_(window), visible_(visible) {}

    // Window pixels (origin top-left) to scene points (origin bottom-left), through the stretch.
    Vec2 toPoints(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_, &w, &h);
        w = w > 0 ? w : 1;
        h = h > 0 ? h : 1;
        return {static_cast<float>(x) * visible_.width / static_cast<float>(w),
                visible_.height - static_cast<float>(y) * visible_.height / static_cast<float>(h)};
    }

    // Returns false when the run should end.
    bool handle(const SDL_Event& e, Application& app) {
        Director& director = Director::getInstance();
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                lastPoint_ = toPoints(e.button.x, e.button.y);
                director.queueTouch(TouchPhase::Began, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) {
                lastPoint_ = toPoints(e.motion.x, e.motion.y);
                director.queueTouch(TouchPhase::Moved, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                director.queueTouch(TouchPhase::Ended, kMouseFinger, toPoints(e.button.x, e.button.y));
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // Shown and hidden are left out: some drivers send them while the window is being made.
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                enterBackground(app);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) enterForeground(app);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return true;
    }

    bool inBackground() const { return background_; }

private:
    void enterBackground(Application& app) {
        if (background_) return;
        background_ = true;
        if (fingerDown_) {
            // A finger that leaves with the focus is not a tap; tell its handler before the game goes quiet.
            fingerDown_ = false;
            Director::getInstance().getTouchDispatcher().handleTouch(TouchPhase::Cancelled, kMouseFinger, lastPoint_);
        }
        app.applicationDidEnterBackground();
    }
    void enterForeground(Application& app) {
        if (!background_) return;
        background_ = false;
        app.applicationWillEnterForeground();
    }

    SDL_Window* window_;
    Size visible_;
    bool fingerDown_ = false;
    bool background_ = false;
    Vec2 lastPoint_;
};

void installServices(const WindowOptions& options) {
    FileUtils::instance().resetSearchPaths();
    if (!options.assetsDir.empty()) FileUtils::instance().addSearchPathFront(options.assetsDir);
    const std::string dir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    setSettingsStore(SqliteSettings::open(SqliteSettings::filePathIn(dir)));
    installCodecs();
    setAudioEngine(createMixerAudio());
}

void uninstallServices() {
    setAudioEngine(nullptr);
    setSettingsStore(nullptr);
    shutdownCodecs();
}

}  // namespace

int runWindow(const WindowOptions& options, const std::function<std::unique_ptr<Application>()>& makeApp) {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || v[0] == '\0';
    };
    // Asked first, so that SDL's probing of absent displays adds no noise of its own to the one line.
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        log("kelvo play: no display found (set DISPLAY or WAYLAND_DISPLAY)");
        return 3;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("kelvo play: no display available (%s)", SDL_GetError());
        return 3;
    }
    std::string why;
    if (!hasDisplay(why)) {
        log("kelvo play: %s", why.c_str());
        SDL_Quit();
        return 3;
    }
    const int w = static_cast<int>(options.size.width);
    const int h = static_cast<int>(options.size.height);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        log("kelvo play: cannot open a window (%s)", SDL_GetError());
        SDL_Quit();
        return 3;
    }
    SDL_Renderer* sdlRenderer = createRenderer(window);
    if (sdlRenderer == nullptr) {
        log("kelvo play: cannot draw into the window (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 3;
    }

    Director& director = Director::getInstance();
    director.reset();
    director.setVisibleSize(options.size);
    clock().setFixedStep(0);
    clock().useRealWallClock();
    installServices(options);
    int status = 0;
    {
        auto renderer = std::make_unique<SdlRenderer>(sdlRenderer, options.size);
        director.setRenderer(renderer.get());
        std::unique_ptr<Application> app = makeApp();
        if (!app || !app->applicationDidFinishLaunching()) {
            log("kelvo play: the game did not start");
            status = 1;
        } else {
            WindowRun run(window, options.size);
            using Steady = std::chrono::steady_clock;
            auto last = Steady::now();
            bool going = true;
            for (long long frame = 0; going && (options.maxFrames < 0 || frame < options.maxFrames); ++frame) {
                if (options.beforeFrame) options.beforeFrame(frame);
                SDL_Event e;
                // In the background nothing is drawn: wait for events instead of spinning.
                if (run.inBackground() && options.maxFrames < 0 && SDL_WaitEventTimeout(&e, 100) != 0) {
                    going = run.handle(e, *app);
                }
                while (going && SDL_PollEvent(&e) != 0) going = run.handle(e, *app);
                if (!going || director.isEndRequested()) break;

                const auto now = Steady::now();
                double dt = std::chrono::duration<double>(now - last).count();
                last = now;
                if (dt > 0.25) dt = 0.25;  // a stall (debugger, dragged window) is not a leap in game time
                if (director.isAnimating()) {
                    director.mainLoop(dt);
                } else {
                    clock().advanceIdle(dt);
                }
                if (director.isEndRequested()) break;
                // vsync paces most displays; keep to the frame interval where it does not.
                const double spent = std::chrono::duration<double>(Steady::now() - now).count();
                const double wait = director.getAnimationInterval() - spent;
                if (wait > 0.001 && options.maxFrames < 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        director.reset();  // releases the scene and the pictures while the renderer still holds their device copies
        director.setRenderer(nullptr);
        app.reset();
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAll();
    }
    uninstallServices();
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace sprig::sdl
