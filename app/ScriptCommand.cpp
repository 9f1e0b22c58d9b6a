// `kelvo script [options] [FILE]`: launches the game on the headless backend and runs a command script.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "play/PlayRecord.h"
#include "shell/AppDelegate.h"
#include "CommandLine.h"
#include "ScriptRunner.h"
#include "Subcommand.h"
#include "sprig/Headless.h"
#include "sprig/Platform.h"

namespace kelvo {
namespace {

// Runs the game without a window and feeds it a command script from a file or standard input.
// runScript parses the options, picks the input stream, prepares the clock and the language,
// starts the headless backend and launches AppDelegate. A ScriptRunner then reads the stream and
// its result becomes the exit status. The order matters: the clock, the language, the backend and
// event capture are all set up before the delegate launches, and the backend is stopped while the
// delegate still exists.
constexpr const char* kUsage =
    "usage: kelvo script [--data-dir DIR] [--assets DIR] [--clock YYYY-MM-DDTHH:MM:SS] [--lang CODE] "
    "[--size WxH] [--fit fit|stretch] [FILE|-]";

// Ends in a colon because runScript prints the usage line of each registered command right below
// it.
constexpr const char* kHelp =
    "Starts the game headless (no window, fixed 1/60 s frames) and runs the command script FILE, or standard\n"
    "input when FILE is absent or -. Answers (dump, get, view) go to standard output as JSON lines, one each.\n"
    "\n"
    "options:\n"
    "  --data-dir DIR     where the settings store lives (default: $XDG_DATA_HOME/kelvo, else\n"
    "                     ~/.local/share/kelvo)\n"
    "  --assets DIR       a folder searched before the built-in assets: a file found there wins\n"
    "  --clock YYYY-MM-DDTHH:MM:SS\n"
    "                     the local wall clock at start, then advancing with game time (default: the real one)\n"
    "  --lang CODE        the device language, en or zh (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
    "  --size WxH         the screen's size in points (default 480x800); touches are in its points\n"
    "  --fit fit|stretch  how the 480 x 800 design fills the screen: fit (default) scales it uniformly and lets\n"
    "                     the backgrounds fill the rest, stretch scales each axis on its own\n"
    "  -h, --help         prints this help\n"
    "  --                 ends the options (a script named -x: kelvo script -- -x)\n"
    "\n"
    "commands, one a line (# starts a comment; coordinates are screen points, origin bottom left):";

int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo script: %s\n%s\n(kelvo script --help says more)\n", message.c_str(), kUsage);
    return 2;
}

// A path or a folder the command line names that the machine does not have: one line, no usage.
int fail(const std::string& message) {
    std::fprintf(stderr, "kelvo script: %s\n", message.c_str());
    return 2;
}

int runScript(const std::vector<std::string>& args) {
    cmdline::GameOptions parsed;
    if (auto why = cmdline::parseGameOptions(args, {.clock = true}, parsed)) return bad(*why);
    if (parsed.help) {
        std::printf("%s\n\n%s\n", kUsage, kHelp);
        std::vector<std::string> commands;
        for (const ScriptCommand& c : scriptCommands()) commands.push_back(c.usage);
        // Commands register from static objects in several source files, and C++ leaves the order
        // between files open; sorting gives the list a fixed order.
        std::sort(commands.begin(), commands.end());
        for (const std::string& c : commands) std::printf("  %s\n", c.c_str());
        return 0;
    }
    if (parsed.operands.size() > 1) {
        // Two operands or more are refused before anything starts, and the message quotes the
        // first two.
        return bad("only one script file, got '" + parsed.operands[0] + "' and '" + parsed.operands[1] + "'");
    }
    if (auto why = cmdline::resolve(parsed)) return fail(*why);
    // A missing operand and a lone dash both mean standard input.
    const std::string file = parsed.operands.empty() ? "-" : parsed.operands[0];

    // Declared outside the branch below, since `in` may point to it and has to stay valid until
    // the runner has finished.
    std::ifstream fileStream;
    std::istream* in = &std::cin;
    std::string source = "stdin";
    if (file != "-") {
        // A folder opens like a file on Linux and then reads as empty, which would pass for a script that asks
        // for nothing.
        if (auto why = cmdline::unusablePath(file, false)) return fail(*why);
        fileStream.open(file);
        // Catches a file that passed the path check but still does not open, for example for lack
        // of read permission.
        if (!fileStream) return fail(file + ": cannot be read");
        in = &fileStream;
        // The runner puts this name in front of the line number in its error messages.
        source = file;
    }

    sprig::headless::Options options;
    options.dataDir = parsed.dataDir;
    options.assetsDir = parsed.assetsDir;
    options.screenSize = parsed.size;
    options.fit = parsed.fit;
    const std::optional<sprig::LocalDate> clockStart = parsed.clock;
    const std::string lang = parsed.lang;
    // The reset comes first, so that a wall clock given with --clock is set on a fresh clock and
    // not wiped by it.
    sprig::clock().reset();
    if (clockStart) sprig::clock().setWallClock(*clockStart);
    sprig::setLanguageOverride(lang);
    sprig::headless::start(options);
    kelvo::EventLog::setCapture(true);  // the `play` command reports the level's events
    int status = 0;
    {
        // The inner block bounds the delegate's life: it is destroyed at the closing brace, after
        // headless::stop has run.
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "kelvo script: the game did not start\n");
            // A failed launch gives 1, which keeps it apart from the 2 of a bad command line or a
            // bad script command.
            status = 1;
        } else {
            ScriptRunner runner(app);
            status = runner.run(*in, source);
        }
        // Reached after a failed launch as well as after a finished script, so the backend is
        // stopped on both paths.
        sprig::headless::stop();
    }
    return status;
}

const RegisterSubcommand registerScript("script", "run the game headless from a command script (see README)",
                                        runScript);

}  // namespace
}  // namespace kelvo
