// The SDL2 window backend on SDL's dummy video driver: mouse as the finger, focus as the lifecycle, clean close.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "sprig/Director.h"
#include "sprig/Layer.h"
#include "sprig/SdlWindow.h"

#include "Script.h"

namespace {

using namespace sprig;

// Drives the window backend with scripted SDL events and compares what the app was told, as lines
// of text, with the expected order. A test's beforeFrame callback pushes events at chosen frame
// numbers; the backend turns them into touches and lifecycle calls, and the recording layer and
// app append a line for each to the list behind this pointer. WindowRun sets the pointer before a
// test and clears it afterwards, so the recording classes work only inside its tests. The
// remaining tests check the size calculation directly and the messages of `kelvo play`.
std::vector<std::string>* gEvents = nullptr;

class RecordingLayer : public Layer {
public:
    static RecordingLayer* create() { return makeAutoreleased<RecordingLayer>(); }
    bool onTouchBegan(Touch* t) override {
        note("began", t);
        return true;
    }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", t); }

private:
    // Locations are in scene units, not window points. A stream prints a whole float without
    // decimals, 120 and not 120.0, which the exact string comparison relies on.
    static void note(const char* what, Touch* t) {
        std::ostringstream out;
        out << what << " " << t->getLocation().x << "," << t->getLocation().y;
        gEvents->push_back(out.str());
    }
};

class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance().setAnimationInterval(1.0 / 60);
        Scene* scene = Scene::create();
        RecordingLayer* layer = RecordingLayer::create();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        Director::getInstance().runWithScene(scene);
        // Noted last, so "launch" in the list means the scene is already set up.
        gEvents->push_back("launch");
        return true;
    }
    // Stops what applicationWillEnterForeground starts again. The window loop has to go on calling
    // beforeFrame in between, since the test gives the focus back from there.
    void applicationDidEnterBackground() override {
        Director::getInstance().stopAnimation();
        gEvents->push_back("background");
    }
    void applicationWillEnterForeground() override {
        Director::getInstance().startAnimation();
        gEvents->push_back("foreground");
    }
};

void pushMouse(Uint32 type, int x, int y) {
    // Zeroed so that the fields not set below, such as the window id, hold a defined value.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Marks the left button as held, which makes the motion a drag rather than a hover.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// A window run on SDL's dummy drivers: the app's events recorded, a data folder of its own removed afterwards.
class WindowRun : public ::testing::Test {
protected:
    // SDL reads the driver names when it initialises, so they must be set before a test starts the
    // window. They stay set in this process after the test.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        gEvents = &events;
        // mkdtemp writes the final name over the X's, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-window-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        // Cleared because the list belongs to the fixture and goes away with it.
        gEvents = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::vector<std::string> events;
    std::string dir;
};

TEST_F(WindowRun, MouseIsTheFingerFocusIsTheLifecycleAndClosingEndsCleanly) {
    sdl::WindowOptions options;
    options.dataDir = dir;
    // A backstop: if the quit event were ignored, the run would still end, and lastFrame would
    // show it.
    options.maxFrames = 200;
    options.size = {240, 400};  // fits any desktop, so the window opens at this size: half the design's
    long long lastFrame = -1;
    options.beforeFrame = [&](long long frame) {
        lastFrame = frame;
        switch (frame) {
        case 2:
            pushMouse(SDL_MOUSEBUTTONDOWN, 60, 100);
            break;  // window y 100 of 400 is scene y 600
        case 3:
            pushMouse(SDL_MOUSEMOTION, 65, 105);
            // The window is half the design, so 65 × 2 = 130 across, and with y counted from the
            // bottom (400 - 105) × 2 = 590.
            break;
        case 4:
            pushMouse(SDL_MOUSEBUTTONUP, 65, 105);
            break;
        case 5:
            pushMouse(SDL_MOUSEBUTTONDOWN, 5, 395);
            break;
        case 6:
            // The button pressed at frame 5 is still down. No release follows, so the touch can
            // end only by being cancelled.
            pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
            break;  // the finger on the glass is cancelled
        case 8:
            pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case 10: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        default:
            break;
        }
    };
    const int status = sdl::runWindow(options, [] { return std::make_unique<RecordingApp>(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lastFrame, 10) << "closing the window ends the run at once";
    const std::vector<std::string> expected = {"launch",      "began 120,600",   "moved 130,590", "ended 130,590",
                                               "began 10,10", "cancelled 10,10", "background",    "foreground"};
    // The order matters as well: the touch is cancelled before the app hears of the background,
    // and closing adds nothing after "foreground".
    EXPECT_EQ(events, expected);
}

// A window asked for larger than the desktop opens whole, its shape kept, and the scene is fitted to it.
TEST_F(WindowRun, ATooLargeWindowOpensWithinTheDesktopKeepingItsShape) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
    // Video was started just to measure the desktop; runWindow then begins with SDL shut down.
    SDL_Quit();

    sdl::WindowOptions options;
    options.dataDir = dir;
    options.maxFrames = 2;
    // Just the height is too large, so the width has to shrink along with it. On a 1000 × 750
    // desktop this asks for 900 × 1500 and should get 450 × 750.
    options.size = {static_cast<float>(desktop.w) * 0.9f, static_cast<float>(desktop.h) * 2.0f};
    ViewFit seen;
    options.beforeFrame = [&](long long) { seen = Director::getInstance().getView(); };
    EXPECT_EQ(sdl::runWindow(options, [] { return std::make_unique<RecordingApp>(); }), 0);
    EXPECT_LE(seen.screen.height, static_cast<float>(desktop.h));
    // Window sizes are whole numbers, so the shape can be slightly off.
    EXPECT_NEAR(seen.screen.width / seen.screen.height, options.size.width / options.size.height, 0.01);
    // The scene is fitted to the window it got: one scale, the whole design on it.
    EXPECT_FLOAT_EQ(seen.scale.x, seen.scale.y);
    // Holds while the height limits the fit, which needs a window no narrower in shape than 480 /
    // 800 = 0.6. The asked shape is 0.45 times the desktop's, and that reaches 0.6 at 4:3.
    EXPECT_NEAR(seen.scale.y, seen.screen.height / 800, 0.01);
}

// The tighter side sets one factor for both, and the result is rounded down: 1024 / 2400 takes
// 1080 to 460.8, hence 460.
TEST(Window, SizeWithinKeepsTheShapeAndOnlyEverShrinks) {
    struct Case {
        Size asked, room, want;
    };
    const Case cases[] = {
        {{480, 800}, {1280, 1024}, {480, 800}},      // fits: as asked
        {{1080, 2400}, {1280, 1024}, {460, 1024}},   // too tall
        {{2560, 720}, {1280, 1024}, {1280, 360}},    // too wide
        {{3000, 3000}, {1280, 1024}, {1024, 1024}},  // both
        {{480, 800}, {0, 0}, {480, 800}},            // no desktop known: as asked
    };
    for (const Case& c : cases) {
        const Size got = sizeWithin(c.asked, c.room);
        EXPECT_EQ(got.width, c.want.width) << c.asked.width << "x" << c.asked.height;
        EXPECT_EQ(got.height, c.want.height) << c.asked.width << "x" << c.asked.height;
    }
}

// Runs `kelvo play ARGS` with no display; gives the exit status and what it wrote to both streams.
std::pair<int, std::string> playWithoutDisplay(const std::string& args) {
    // Arguments are split at spaces, so a value cannot contain one; "--lang=" stays a single word
    // with an empty value.
    std::vector<std::string> words{"play"};
    std::istringstream split(args);
    for (std::string w; split >> w;) words.push_back(w);
    // SDL_VIDEODRIVER is listed too because WindowRun leaves it set to dummy in this process.
    const kelvo::test::ScriptResult r =
        kelvo::test::runKelvo(words, "", {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
    return {r.status, r.out + r.err};
}

TEST(Window, WithoutADisplayPlaySaysSoAndFails) {
    const auto [status, output] = playWithoutDisplay("");
    EXPECT_NE(status, 0);
    EXPECT_EQ(output, "kelvo play: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
    // Good options in both spellings get as far as looking for the display.
    const auto [status2, output2] = playWithoutDisplay("--size=320x480 --frames 3 --lang en");
    // A rejected option would have printed its own message instead.
    EXPECT_EQ(output2, output);
}

TEST(Window, PlayRejectsABadCommandLineBeforeOpeningAnything) {
    // Several values start out valid, such as 12a and 480x800x, so a number must be read to its
    // end. Others are too long for 32 or 64 bits.
    const struct {
        const char* args;
        const char* firstLine;
    } cases[] = {
        {"--size 0x800", "kelvo play: --size wants WxH in points, not '0x800'"},
        {"--size=480x800x", "kelvo play: --size wants WxH in points, not '480x800x'"},
        {"--size=-480x800", "kelvo play: --size wants WxH in points, not '-480x800'"},
        {"--size 99999999999x800", "kelvo play: --size wants WxH in points, not '99999999999x800'"},
        {"--fit squash", "kelvo play: --fit wants fit or stretch, not 'squash'"},
        {"--frames 0", "kelvo play: --frames wants a positive number"},
        {"--frames=12a", "kelvo play: --frames wants a positive number"},
        {"--frames 99999999999999999999", "kelvo play: --frames wants a positive number"},
        {"--lang=", "kelvo play: --lang needs a non-empty value"},
        {"--assets", "kelvo play: --assets needs a value"},
        {"--colour red", "kelvo play: unknown option '--colour'"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = playWithoutDisplay(c.args);
        EXPECT_EQ(status, 2) << c.args;
        // Just the first line is compared, so more text may follow. Without a newline, find gives
        // npos and the whole output is taken.
        EXPECT_EQ(output.substr(0, output.find('\n')), c.firstLine) << c.args;
    }
}

}  // namespace
