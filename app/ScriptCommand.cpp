// `kelvo script [options] [FILE]`: launches the game on the headless backend and runs a command script.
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

constexpr const char* kUsage =
    "usage: kelvo script [--data-dir DIR] [--assets DIR] [--clock YYYY-MM-DDTHH:MM:SS] [--lang CODE] "
    "[--size WxH] [FILE|-]";

int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo script: %s\n%s\n", message.c_str(), kUsage);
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
        std::printf("%s\n", kUsage);
        return 0;
    }
    if (parsed.operands.size() > 1) {
        return bad("only one script file, got '" + parsed.operands[0] + "' and '" + parsed.operands[1] + "'");
    }
    if (auto why = cmdline::resolve(parsed)) return fail(*why);
    const std::string file = parsed.operands.empty() ? "-" : parsed.operands[0];

    std::ifstream fileStream;
    std::istream* in = &std::cin;
    std::string source = "stdin";
    if (file != "-") {
        // A folder opens like a file on Linux and then reads as empty, which would pass for a script that asks
        // for nothing.
        if (auto why = cmdline::unusablePath(file, false)) return fail(*why);
        fileStream.open(file);
        if (!fileStream) return fail(file + ": cannot be read");
        in = &fileStream;
        source = file;
    }

    sprig::headless::Options options;
    options.dataDir = parsed.dataDir;
    options.assetsDir = parsed.assetsDir;
    options.visibleSize = parsed.size;
    const std::optional<sprig::LocalDate> clockStart = parsed.clock;
    const std::string lang = parsed.lang;
    sprig::clock().reset();
    if (clockStart) sprig::clock().setWallClock(*clockStart);
    sprig::setLanguageOverride(lang);
    sprig::headless::start(options);
    kelvo::EventLog::setCapture(true);  // the `play` command reports the level's events
    int status = 0;
    {
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "kelvo script: the game did not start\n");
            status = 1;
        } else {
            ScriptRunner runner(app);
            status = runner.run(*in, source);
        }
        sprig::headless::stop();
    }
    return status;
}

const RegisterSubcommand registerScript("script", "run the game headless from a command script (see README)",
                                        runScript);

}  // namespace
}  // namespace kelvo
