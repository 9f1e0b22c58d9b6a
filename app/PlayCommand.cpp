// `kelvo play [options]`: the game in a window on the SDL2 backend.
#include <cstdio>
#include <optional>

#include "shell/AppDelegate.h"
#include "CommandLine.h"
#include "Subcommand.h"
#include "sprig/Platform.h"
#include "sprig/SdlWindow.h"

namespace kelvo {
namespace {

constexpr const char* kUsage =
    "usage: kelvo play [--data-dir DIR] [--assets DIR] [--lang CODE] [--size WxH] [--frames N]";

int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo play: %s\n%s\n", message.c_str(), kUsage);
    return 2;
}

// A path or a folder the command line names that the machine does not have: one line, no usage.
int fail(const std::string& message) {
    std::fprintf(stderr, "kelvo play: %s\n", message.c_str());
    return 2;
}

int runPlay(const std::vector<std::string>& args) {
    cmdline::GameOptions parsed;
    if (auto why = cmdline::parseGameOptions(args, {.frames = true}, parsed)) return bad(*why);
    if (parsed.help) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    if (!parsed.operands.empty()) return bad("unknown option '" + parsed.operands[0] + "'");
    if (auto why = cmdline::resolve(parsed)) return fail(*why);
    sprig::sdl::WindowOptions options;
    options.dataDir = parsed.dataDir;
    options.assetsDir = parsed.assetsDir;
    options.size = parsed.size;
    options.fit = parsed.fit;
    options.iconFile = "images/icon.png";
    // Runs this many frames and closes (for smoke tests of the window).
    if (parsed.frames) options.maxFrames = *parsed.frames;
    sprig::setLanguageOverride(parsed.lang);
    return sprig::sdl::runWindow(options, [] { return std::make_unique<AppDelegate>(); });
}

const RegisterSubcommand registerPlay("play", "play the game in a window", runPlay);

}  // namespace
}  // namespace kelvo
