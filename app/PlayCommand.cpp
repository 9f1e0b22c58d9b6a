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

// Starts the windowed game from the words after `play`. runPlay parses them into GameOptions,
// answers a help request, refuses operands, has cmdline::resolve go over the options and copies
// them into the window's options. Control then passes to runWindow, whose result becomes the exit
// status. Errors found before that return 2, through bad when the wording of the command line is
// wrong and through fail when resolve objects. The command enters the program through the static
// registerPlay object.
constexpr const char* kUsage =
    "usage: kelvo play [--data-dir DIR] [--assets DIR] [--lang CODE] [--size WxH] [--fit fit|stretch] [--frames N]";

constexpr const char* kHelp =
    "Plays the game in a window: the mouse is the finger, F11 or Alt+Enter switches the full screen on and off,\n"
    "losing focus or minimising pauses the game, closing the window ends it.\n"
    "\n"
    "options:\n"
    "  --data-dir DIR     where progress is kept (default: $XDG_DATA_HOME/kelvo, else ~/.local/share/kelvo)\n"
    "  --assets DIR       a folder searched before the built-in assets: a file found there wins\n"
    "  --lang CODE        the device language, en or zh (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
    "  --size WxH         the window's first size in points (default 480x800); one larger than the desktop is\n"
    "                     scaled down, keeping its shape\n"
    "  --fit fit|stretch  how the 480 x 800 design fills the window: fit (default) scales it uniformly and lets\n"
    "                     the backgrounds fill the rest, stretch scales each axis on its own\n"
    "  --frames N         closes the window after N frames (for smoke tests)\n"
    "  -h, --help         prints this help\n"
    "  --                 ends the options";

int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo play: %s\n%s\n(kelvo play --help says more)\n", message.c_str(), kUsage);
    return 2;
}

// A path or a folder the command line names that the machine does not have: one line, no usage.
int fail(const std::string& message) {
    std::fprintf(stderr, "kelvo play: %s\n", message.c_str());
    return 2;
}

int runPlay(const std::vector<std::string>& args) {
    cmdline::GameOptions parsed;
    // parseGameOptions returns a message on error and nothing on success; the frames flag is the
    // one extra this command asks for, where `script` asks for clock.
    if (auto why = cmdline::parseGameOptions(args, {.frames = true}, parsed)) return bad(*why);
    // Help is answered before the operands are checked and before resolve runs, so a missing
    // folder cannot get in its way.
    if (parsed.help) {
        std::printf("%s\n\n%s\n", kUsage, kHelp);
        return 0;
    }
    if (!parsed.operands.empty()) return bad("unexpected argument '" + parsed.operands[0] + "'");
    if (auto why = cmdline::resolve(parsed)) return fail(*why);
    sprig::sdl::WindowOptions options;
    options.dataDir = parsed.dataDir;
    options.assetsDir = parsed.assetsDir;
    options.size = parsed.size;
    options.fit = parsed.fit;
    options.iconFile = "images/icon.png";
    // Runs this many frames and closes (for smoke tests of the window).
    if (parsed.frames) options.maxFrames = *parsed.frames;
    // Set before runWindow, because that call does not return until the run is over.
    sprig::setLanguageOverride(parsed.lang);
    // The window gets a factory rather than a finished AppDelegate, so the delegate is built when
    // runWindow calls it, not here.
    return sprig::sdl::runWindow(options, [] { return std::make_unique<AppDelegate>(); });
}

const RegisterSubcommand registerPlay("play", "play the game in a window", runPlay);

}  // namespace
}  // namespace kelvo
