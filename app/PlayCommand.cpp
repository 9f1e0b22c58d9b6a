// `kelvo play [options]`: the game in a window on the SDL2 backend.
#include <cstdio>
#include <optional>

#include "AppDelegate.h"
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

int runPlay(const std::vector<std::string>& args) {
    sprig::sdl::WindowOptions options;
    std::string lang;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const cmdline::OptionWord word = cmdline::splitOption(args[i]);
        const std::string& arg = word.name;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        }
        if (arg != "--data-dir" && arg != "--assets" && arg != "--lang" && arg != "--size" && arg != "--frames") {
            return bad("unknown option '" + arg + "'");
        }
        const auto taken = cmdline::takeValue(args, i, word);
        if (!taken) return bad(arg + " needs a value");
        const std::string& value = *taken;
        if (value.empty()) return bad(arg + " needs a non-empty value");
        if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--assets") {
            options.assetsDir = value;
        } else if (arg == "--lang") {
            lang = value;
        } else if (arg == "--size") {
            const auto size = cmdline::parseSize(value);
            if (!size) return bad("--size wants WxH in points, not '" + value + "'");
            options.size = *size;
        } else {
            // Runs this many frames and closes (for smoke tests of the window).
            const auto n = cmdline::parsePositive(value);
            if (!n) return bad("--frames wants a positive number");
            options.maxFrames = *n;
        }
    }
    if (options.dataDir.empty()) options.dataDir = sprig::defaultDataDirectory();
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "kelvo play: %s\n", sprig::kNoDataDirectory);
        return 2;
    }
    sprig::setLanguageOverride(lang);
    return sprig::sdl::runWindow(options, [] { return std::make_unique<AppDelegate>(); });
}

const RegisterSubcommand registerPlay("play", "play the game in a window", runPlay);

}  // namespace
}  // namespace kelvo
