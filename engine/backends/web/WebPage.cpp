// The browser page backend. Does: the canvas as an SDL2 window filling the page, the scene fitted into it by the
// director's view (the margins drawn by the scene) and drawn at the device pixel ratio, one frame per animation
// frame (emscripten's main loop) on the canvas's 2D context redrawing only what changed (or through WebGL, every
// changed frame whole), touches and the mouse as the finger, the page hidden / shown as the background /
// foreground hooks, a lost context recovered, and every settings commit carried to IndexedDB before the next frame
// runs.
#include "sprig/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "DamageRenderer.h"
#include "PageCanvas.h"
#include "PagePixels.h"
#include "UnchangedFrameSkipper.h"
#include "WebStorage.h"
#include "sdl2/SdlRenderer.h"
#include "sdl2/SdlServices.h"
#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"
#include "sprig/SqliteSettings.h"

namespace sprig::web {

namespace {

constexpr int kMouseFinger = 1;
constexpr double kFixedStep = 1.0 / 60;

// The canvas fills the page: its size in CSS pixels is the page's, its backing store that times the device pixel
// ratio (SDL's high-density window).
EM_JS(void, pageSize, (int* w, int* h), {
    HEAP32[w >> 2] = window.innerWidth | 0;
    HEAP32[h >> 2] = window.innerHeight | 0;
});

EM_JS(void, markReady, (), {
    if (Module.kelvoPage) Module.kelvoPage.ready();
});

// Benches only: with `Module.kelvoProfile` set, each frame's time in the game's step and draws, and the parts of it the
// 2D canvas times itself (tinted copies made, pictures uploaded, the layer drawn, the draws), go in its list.
EM_JS(void, profileFrameStart, (), {
    const P = Module.kelvoProfile;
    if (!P) return;
    P.start = performance.now();
    P.part = {tint : 0, tints : 0, upload : 0, uploads : 0, layer : 0, layerDraws : 0, draw : 0, draws : 0, area : 0};
});

EM_JS(void, profileFrameEnd, (int layerDraws, int topDraws), {
    const P = Module.kelvoProfile;
    if (!P || !P.part) return;
    const end = performance.now();
    P.frames.push(Object.assign({at : P.start, frame : end - P.start, inLayer : layerDraws, onTop : topDraws}, P.part));
    P.part = null;
});

class PageRun {
public:
    PageRun(const PageOptions& options, std::unique_ptr<Application> app, SDL_Window* window)
        : options_(options), app_(std::move(app)), window_(window) {}

    bool start() {
        fit();
        if (!makeRenderer()) return false;
        if (!app_->applicationDidFinishLaunching()) {
            log("page: the game did not start");
            return false;
        }
        last_ = emscripten_get_now();
        return true;
    }

    void tick() {
        if (storageBusy()) return;  // a commit is on its way to IndexedDB: the game waits for it
        if (contextLost_) return;
        if (restorePending_) {
            restorePending_ = false;
            makeRenderer();
        }
        if ((canvas_ && canvas_->takeRestored()) || (pixels_ && pixels_->takeRestored())) {
            log("page: the drawing context is back; pictures upload again");
            damage_->redraw();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) handle(e);
        fit();
        Director& director = Director::getInstance();
        const double now = emscripten_get_now();
        double dt = (now - last_) / 1000.0;
        last_ = now;
        if (dt > 0.25) dt = 0.25;  // a stall is not a leap in game time
        if (!director.isAnimating() || background_) {
            clock().advanceIdle(dt);
            return;
        }
        if (options_.framesPerTick <= 0) {
            profileFrameStart();
            director.mainLoop(dt);
            profileFrameEnd(damage_ ? static_cast<int>(damage_->layerDraws()) : 0,
                            damage_ ? static_cast<int>(damage_->topDraws()) : 0);
            return;
        }
        // Fast, fixed-clock frames: draw only the last; stop early when a commit must reach storage first.
        for (int i = 0; i < options_.framesPerTick; ++i) {
            const bool last = i + 1 == options_.framesPerTick;
            director.setRenderer(last ? drawing() : nullptr);
            director.mainLoop(kFixedStep);
            if (storageBusy()) break;
        }
        director.setRenderer(drawing());
    }

    long long framesDrawn() const {
        if (damage_) return damage_->drawn();
        return skipper_ ? drawnBefore_ + skipper_->drawn() : drawnBefore_;
    }
    // The changed part of the canvas summed over the frames drawn, in canvases (the WebGL path draws them whole).
    double screensDrawn() const { return damage_ ? damage_->changedScreens() : static_cast<double>(framesDrawn()); }
    int drawingThreads() const { return pixels_ ? pixels_->drawingThreads() : 0; }

    void contextLost() {
        contextLost_ = true;
        log("page: the drawing context was lost");
    }
    void contextRestored() {
        contextLost_ = false;
        restorePending_ = true;
        log("page: the drawing context is back; pictures upload again");
    }

private:
    Renderer* drawing() const { return damage_ ? static_cast<Renderer*>(damage_.get()) : skipper_.get(); }

    // A new SDL renderer (and with it fresh device copies of every picture, uploaded when next drawn), or the 2D
    // canvas's renderer.
    bool makeRenderer() {
        Director& director = Director::getInstance();
        KeptCanvas* kept = nullptr;
        if (options_.drawing == PageDrawing::Pixels && (pixels_ || PagePixels::available())) {
            if (!pixels_) pixels_ = std::make_unique<PagePixels>();
            kept = pixels_.get();
        } else if (options_.drawing == PageDrawing::Canvas && (canvas_ || PageCanvas::available())) {
            if (!canvas_) canvas_ = std::make_unique<PageCanvas>();
            kept = canvas_.get();
        }
        if (kept != nullptr) {
            damage_ = std::make_unique<DamageRenderer>(*kept);
            damage_->setScreenSize({static_cast<float>(std::max(width_, 1)), static_cast<float>(std::max(height_, 1))});
            director.setRenderer(damage_.get());
            return true;
        }
        director.setRenderer(nullptr);
        if (skipper_) drawnBefore_ += skipper_->drawn();
        skipper_.reset();
        renderer_.reset();
        if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (sdlRenderer_ == nullptr) {
            log("page: no WebGL (%s); drawing in software", SDL_GetError());
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (sdlRenderer_ == nullptr) {
            log("page: cannot draw on the canvas (%s)", SDL_GetError());
            return false;
        }
        renderer_ = std::make_unique<sdl::SdlRenderer>(
            sdlRenderer_, Size{static_cast<float>(std::max(width_, 1)), static_cast<float>(std::max(height_, 1))});
        skipper_ = std::make_unique<UnchangedFrameSkipper>(*renderer_);
        director.setRenderer(skipper_.get());
        return true;
    }

    // Keeps the canvas the size of the page, and the scene fitted into it as a window fits it.
    void fit() {
        int pw = 0, ph = 0;
        pageSize(&pw, &ph);
        if (pw <= 0 || ph <= 0 || (pw == width_ && ph == height_)) return;
        width_ = pw;
        height_ = ph;
        SDL_SetWindowSize(window_, pw, ph);
        const Size screen{static_cast<float>(pw), static_cast<float>(ph)};
        Director::getInstance().setScreen(screen, FitPolicy::Fit);
        if (renderer_) renderer_->setScreenSize(screen);
        if (skipper_) skipper_->redraw();
        if (damage_) {
            damage_->setScreenSize(screen);
            damage_->redraw();
        }
    }

    // Canvas points (origin top left) to scene points, through the director's view.
    Vec2 toPoints(float x, float y) const {
        return Director::getInstance().screenToScene({x, static_cast<float>(height_) - y});
    }
    Vec2 fromUnit(float x, float y) const {
        return toPoints(x * static_cast<float>(width_), y * static_cast<float>(height_));
    }

    void handle(const SDL_Event& e) {
        Director& director = Director::getInstance();
        switch (e.type) {
        // One finger at a time plays, as on the desktop: the first down owns the touch until it comes up.
        case SDL_FINGERDOWN:
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                lastPoint_ = fromUnit(e.tfinger.x, e.tfinger.y);
                director.queueTouch(TouchPhase::Began, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                lastPoint_ = fromUnit(e.tfinger.x, e.tfinger.y);
                director.queueTouch(TouchPhase::Moved, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                director.queueTouch(TouchPhase::Ended, kMouseFinger, fromUnit(e.tfinger.x, e.tfinger.y));
            }
            break;
        // The mouse plays as a finger; the mouse events SDL makes from touches are left to the touches.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                finger_ = -1;
                lastPoint_ = toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                director.queueTouch(TouchPhase::Began, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && fingerDown_ && finger_ == -1) {
                lastPoint_ = toPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                director.queueTouch(TouchPhase::Moved, kMouseFinger, lastPoint_);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && fingerDown_ &&
                finger_ == -1) {
                fingerDown_ = false;
                director.queueTouch(TouchPhase::Ended, kMouseFinger,
                                    toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_WINDOWEVENT:
            // A page that is hidden (another tab, the phone's home screen) is in the background.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                enterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                enterForeground();
            }
            break;
        default:
            break;
        }
    }

    void enterBackground() {
        if (background_) return;
        background_ = true;
        if (fingerDown_) {
            fingerDown_ = false;
            Director::getInstance().getTouchDispatcher().handleTouch(TouchPhase::Cancelled, kMouseFinger, lastPoint_);
        }
        app_->applicationDidEnterBackground();
    }
    void enterForeground() {
        if (!background_) return;
        background_ = false;
        app_->applicationWillEnterForeground();
    }

    PageOptions options_;
    std::unique_ptr<Application> app_;
    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    std::unique_ptr<UnchangedFrameSkipper> skipper_;  // in front of renderer_: a scene at rest is not drawn again
    std::unique_ptr<PagePixels> pixels_;              // the canvas drawn in memory, when the page draws so
    std::unique_ptr<PageCanvas> canvas_;              // the 2D context's own drawing, when the page draws so
    std::unique_ptr<DamageRenderer> damage_;
    long long drawnBefore_ = 0;  // frames drawn by the skippers of earlier renderers
    int width_ = 0, height_ = 0;
    double last_ = 0;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 lastPoint_;
    bool background_ = false;
    bool contextLost_ = false;
    bool restorePending_ = false;
};

PageRun* gRun = nullptr;

void tickPage(void* run) { static_cast<PageRun*>(run)->tick(); }

EM_BOOL onContextLost(int, const void*, void*) {
    if (gRun != nullptr) gRun->contextLost();
    return EM_TRUE;  // default prevented: the browser may give the context back
}
EM_BOOL onContextRestored(int, const void*, void*) {
    if (gRun != nullptr) gRun->contextRestored();
    return EM_TRUE;
}

}  // namespace

// Frames drawn on the canvas so far (the others drew what the last one did), for the page's bench.
extern "C" EMSCRIPTEN_KEEPALIVE double kelvo_web_frames_drawn() {
    return gRun != nullptr ? static_cast<double>(gRun->framesDrawn()) : 0;
}
// The share of the canvas drawn, summed over the frames drawn, for the page's bench.
extern "C" EMSCRIPTEN_KEEPALIVE double kelvo_web_screens_drawn() { return gRun != nullptr ? gRun->screensDrawn() : 0; }
// The threads drawing the canvas in memory beside the page's own, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvo_web_drawing_threads() { return gRun != nullptr ? gRun->drawingThreads() : 0; }

int runPage(const PageOptions& options, const std::function<std::unique_ptr<Application>()>& makeApp) {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("page: cannot start (%s)", SDL_GetError());
        return 3;
    }
    const int w = static_cast<int>(options.size.width);
    const int h = static_cast<int>(options.size.height);
    SDL_Window* window =
        SDL_CreateWindow("kelvo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        log("page: cannot use the canvas (%s)", SDL_GetError());
        return 3;
    }
    Director& director = Director::getInstance();
    director.reset();
    director.setDesignSize(options.size);
    if (options.framesPerTick > 0) {
        clock().setFixedStep(kFixedStep);
    } else {
        clock().setFixedStep(0);
    }
    FileUtils::instance().resetSearchPaths();
    if (!options.assetsDir.empty()) FileUtils::instance().addSearchPathFront(options.assetsDir);
    setSettingsStore(SqliteSettings::open(SqliteSettings::filePathIn(options.dataDir)));
    watchSettingsCommits(options.dataDir);
    sdl::installCodecs();
    setAudioEngine(sdl::createMixerAudio());

    std::unique_ptr<Application> app = makeApp();
    if (!app) return 1;
    gRun = new PageRun(options, std::move(app), window);  // lives as long as the page
    if (!gRun->start()) return 1;
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    markReady();
    emscripten_set_main_loop_arg(tickPage, gRun, 0, 0);
    return 0;
}

}  // namespace sprig::web
