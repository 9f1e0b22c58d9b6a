// `kelvo play [options]`: the game in a window on the SDL2 backend.
#include <cstdio>
#include <optional>

#include "AppDelegate.h"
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

std::optional<sprig::Size> parseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, tail = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X')) return {};
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return {};
    return sprig::Size{static_cast<float>(w), static_cast<float>(h)};
}

int runPlay(const std::vector<std::string>& args) {
    sprig::sdl::WindowOptions options;
    std::string lang;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            inlineValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        }
        if (arg != "--data-dir" && arg != "--assets" && arg != "--lang" && arg != "--size" && arg != "--frames") {
            return bad("unknown option '" + arg + "'");
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return bad(arg + " needs a value");
            value = args[++i];
        }
        if (value.empty()) return bad(arg + " needs a non-empty value");
        if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--assets") {
            options.assetsDir = value;
        } else if (arg == "--lang") {
            lang = value;
        } else if (arg == "--size") {
            const auto size = parseSize(value);
            if (!size) return bad("--size wants WxH in points, not '" + value + "'");
            options.size = *size;
        } else {
            // Runs this many frames and closes (for smoke tests of the window).
            char* end = nullptr;
            const long long n = std::strtoll(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || n < 1) return bad("--frames wants a positive number");
            options.maxFrames = n;
        }
    }
    sprig::setLanguageOverride(lang);
    return sprig::sdl::runWindow(options, [] { return std::make_unique<AppDelegate>(); });
}

const RegisterSubcommand registerPlay("play", "play the game in a window", runPlay);

}  // namespace
}  // namespace kelvo
