// One side of the sprite pair: the sprite bench's frames (the raw loop's, then the engine's, timed) on this build's
// engine, frame by frame in turn with another process (another build's side) on the same core.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "SpriteScene.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"

namespace {

constexpr const char* kUsage =
    "usage: sprite_pair_side COUNT FRAMES WAIT_FIFO PASS_FIFO first|second\n"
    "  draws COUNT sprites for FRAMES timed frames, each one after a byte comes through WAIT_FIFO, then passes a\n"
    "  byte on through PASS_FIFO; the second side passes first, once its scene is ready\n";

// Longer than any frame or scene build of the other side: past it, that side has stopped.
constexpr int kWaitMs = 30000;

bool parseNumber(const char* text, int most, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > most) return false;
    out = static_cast<int>(value);
    return true;
}

// The turn, a byte passed back and forth through two FIFOs. Each is opened for reading and writing, which on Linux
// never blocks whichever side opens first; a side that stops is noticed by the other's wait running out.
class Turn {
public:
    Turn(const char* waitPath, const char* passPath)
        : wait_(open(waitPath, O_RDWR | O_CLOEXEC)), pass_(open(passPath, O_RDWR | O_CLOEXEC)) {}
    ~Turn() {
        if (wait_ >= 0) close(wait_);
        if (pass_ >= 0) close(pass_);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool isOpen() const { return wait_ >= 0 && pass_ >= 0; }
    bool wait() const {
        pollfd p{wait_, POLLIN, 0};
        char byte = 0;
        return poll(&p, 1, kWaitMs) == 1 && read(wait_, &byte, 1) == 1;
    }
    bool pass() const {
        const char byte = 1;
        return write(pass_, &byte, 1) == 1;
    }

private:
    int wait_, pass_;
};

// The sprite bench's frames on this build: the same window, renderer, scenes and warm-up, then the frames in turn
// with the other side. Returns the engine frames' times in seconds, or none if the turn was lost.
std::vector<double> drawInTurn(int count, int frames, const Turn& turn, bool first) {
    std::vector<double> times;
    frame_test::HeadlessGame game;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, frame_bench::kWidth, frame_bench::kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "sprite_pair_side: no software renderer: %s\n", SDL_GetError());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return times;
    }
    {
        // The raw loop draws before each engine frame, untimed, as in the sprite bench, so the engine's frames start
        // from the same state there and here; its texture is in the window's own format.
        const sprig::Image picture = frame_bench::spritePicture();
        frame_bench::RawSprites raw(renderer, picture, count, surface->format->format);
        sprig::sdl::SdlRenderer drawing(renderer, {frame_bench::kWidth, frame_bench::kHeight});
        sprig::Director& director = sprig::Director::getInstance();
        director.runWithScene(frame_bench::engineSprites(picture, count));
        director.setRenderer(&drawing);
        for (int i = 0; i < 10; ++i) {  // pictures uploaded, actions started
            raw.frame();
            sprig::headless::runFrames(1);
        }
        bool inTurn = first || turn.pass();
        times.reserve(static_cast<std::size_t>(frames));
        using Clock = std::chrono::steady_clock;
        for (int i = 0; i < frames && inTurn; ++i) {
            if (!turn.wait()) {
                inTurn = false;
                break;
            }
            raw.frame();
            const auto t0 = Clock::now();
            sprig::headless::runFrames(1);
            times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            inTurn = turn.pass();
        }
        // The first side waits for the second's last frame, so its own teardown does not run inside that frame.
        if (first && inTurn) inTurn = turn.wait();
        if (!inTurn) {
            std::fprintf(stderr, "sprite_pair_side: the other side stopped taking turns after %zu frames\n",
                         times.size());
            times.clear();
        }
        director.setRenderer(nullptr);
        director.reset();  // the pictures' device copies go while the renderer lives
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0, frames = 0;
    const bool sideKnown = argc == 6 && (std::strcmp(argv[5], "first") == 0 || std::strcmp(argv[5], "second") == 0);
    if (!sideKnown || !parseNumber(argv[1], 100000, count) || !parseNumber(argv[2], 100000, frames)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Turn turn(argv[3], argv[4]);
    if (!turn.isOpen()) {
        std::fprintf(stderr, "sprite_pair_side: cannot open %s or %s: %s\n", argv[3], argv[4], std::strerror(errno));
        return 2;
    }
    const std::vector<double> times = drawInTurn(count, frames, turn, std::strcmp(argv[5], "first") == 0);
    if (times.empty()) return 1;
    // One line: the frames' times in microseconds, in the order drawn.
    std::string line;
    for (double t : times) line += std::to_string(static_cast<long>(t * 1e6 + 0.5)) + ' ';
    line.back() = '\n';
    std::fputs(line.c_str(), stdout);
    return 0;
}
