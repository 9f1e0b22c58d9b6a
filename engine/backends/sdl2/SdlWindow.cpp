// SDL2 window backend. Does: resizable window opened within the desktop's usable area, the scene shown through the
// director's view fit at every size, high-DPI drawing at the drawable size, F11 / Alt+Enter for the full screen,
// the game's icon, hardware renderer with vsync and a software fallback, real-time frames paced to the director's
// interval, mouse as the finger (down, drag, up), focus lost / minimised -> background hook, regained / restored
// -> foreground hook, closing -> clean end. Does not (yet): multi-touch.
#include "sprig/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "SdlMixerLibrary.h"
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
    WindowRun(SDL_Window* window, SdlRenderer& renderer, FitPolicy fit)
        : window_(window), renderer_(renderer), fit_(fit) {}

    // The window's size in points (its pixels may be more on a high-DPI screen).
    Size screenSize() const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }

    // The scene follows the window's size: the director refits its view, the renderer draws at the new size.
    void followSize() {
        const Size screen = screenSize();
        Director::getInstance().setScreen(screen, fit_);
        renderer_.setScreenSize(screen);
    }

    // Window points (origin top-left) to scene points (origin bottom-left), through the director's view.
    Vec2 toPoints(int x, int y) const {
        const Size screen = screenSize();
        return Director::getInstance().screenToScene({static_cast<float>(x), screen.height - static_cast<float>(y)});
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            log("window: cannot switch the full screen %s (%s)", full ? "off" : "on", SDL_GetError());
        }
        followSize();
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
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
            if ((key == SDLK_F11 || altEnter) && e.key.repeat == 0) toggleFullscreen();
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                followSize();
                break;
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
    SdlRenderer& renderer_;
    FitPolicy fit_;
    bool fingerDown_ = false;
    bool background_ = false;
    Vec2 lastPoint_;
};

// The desktop's usable area (without panels and docks) of the display the window would open on, less the title
// bar and borders a window manager may add; nullopt when SDL cannot tell.
std::optional<SDL_Rect> usableBounds() {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return std::nullopt;
    return area;
}

std::optional<Size> usableArea() {
    const std::optional<SDL_Rect> area = usableBounds();
    if (!area) return std::nullopt;
    return Size{static_cast<float>(area->w), static_cast<float>(area->h)};
}

// The window's icon from a resource picture; without one the window keeps the desktop's default.
void setIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    const std::optional<std::string> path = FileUtils::instance().fullPathFor(file);
    const auto bytes = path ? FileUtils::instance().readFile(*path) : std::nullopt;
    Image image;
    std::string error;
    if (!bytes || !sprig::decodeImage(*bytes, image, error)) {
        log("window: no icon (%s)", bytes ? error.c_str() : (file + " not found").c_str());
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void installServices(const WindowOptions& options, PixelOrder order) {
    FileUtils::instance().resetSearchPaths();
    if (!options.assetsDir.empty()) FileUtils::instance().addSearchPathFront(options.assetsDir);
    const std::string dir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    setSettingsStore(SqliteSettings::open(SqliteSettings::filePathIn(dir)));
    installCodecs();
    // The first frame draws every picture of the title: they decode side by side on worker threads while the
    // screen is built and the music starts.
    TextureCache::instance().setDecodeAhead(true);
    TextureCache::instance().setPixelOrder(order);
    setAudioEngine(createMixerAudio());
}

void uninstallServices() {
    TextureCache::instance().setDecodeAhead(false);
    TextureCache::instance().setPixelOrder(PixelOrder::Rgba);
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
    // The mixer and its forty libraries load on a thread of their own while the display is reached and the window
    // and its renderer are made; the audio engine, made after them, waits only for what is left of the loading.
    const std::jthread mixerLoading([] {
        const char* why = nullptr;
        mixerLibrary(why);
    });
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
    Size size = options.size;
    const std::optional<Size> desktop = usableArea();
    if (desktop) size = sizeWithin(options.size, *desktop);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(size.width), static_cast<int>(size.height),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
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
    clock().setFixedStep(0);
    clock().useRealWallClock();
    // Pictures decode straight into the order the renderer takes, with no converted copy at upload.
    installServices(options, decodeOrderFor(preferredTextureFormat(sdlRenderer)));
    setIcon(window, options.iconFile);
    int status = 0;
    {
        auto renderer = std::make_unique<SdlRenderer>(sdlRenderer, size);
        WindowRun run(window, *renderer, options.fit);
        // The title bar, known once the window manager has framed the window, may still push it off the desktop.
        SDL_ShowWindow(window);
        // A window manager frames the window a moment after it is shown; wait for that a quarter second at most.
        int top = 0;
        for (int tries = 0; tries < 25; ++tries) {
            SDL_PumpEvents();
            if (SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) != 0 || top > 0) break;
            SDL_Delay(10);
        }
        if (top > 0) {
            if (const std::optional<SDL_Rect> room = usableBounds()) {
                const Size framed = sizeWithin(
                    size, {static_cast<float>(room->w), static_cast<float>(room->h) - static_cast<float>(top)});
                if (framed.height < size.height) {
                    const int fw = static_cast<int>(framed.width), fh = static_cast<int>(framed.height);
                    SDL_SetWindowSize(window, fw, fh);
                    SDL_SetWindowPosition(window, room->x + (room->w - fw) / 2, room->y + top);
                }
            }
        }
        run.followSize();
        const Size opened = run.screenSize();
        if (desktop && (opened.width < options.size.width || opened.height < options.size.height)) {
            log("window: %.0f x %.0f does not fit the desktop's %.0f x %.0f; opened at %.0f x %.0f", options.size.width,
                options.size.height, desktop->width, desktop->height, opened.width, opened.height);
        }
        director.setRenderer(renderer.get());
        std::unique_ptr<Application> app = makeApp();
        if (!app || !app->applicationDidFinishLaunching()) {
            log("kelvo play: the game did not start");
            status = 1;
        } else {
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

namespace sprig {

Size sizeWithin(Size asked, Size room) {
    if (!(asked.width > 0 && asked.height > 0 && room.width > 0 && room.height > 0)) return asked;
    if (asked.width <= room.width && asked.height <= room.height) return asked;
    const float s = std::min(room.width / asked.width, room.height / asked.height);
    return {std::max(1.0f, std::floor(asked.width * s)), std::max(1.0f, std::floor(asked.height * s))};
}

}  // namespace sprig
