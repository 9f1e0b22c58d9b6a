// `kelvo script [options] [FILE]`: launches the game on the headless backend and runs a command script.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "AppDelegate.h"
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

int runScript(const std::vector<std::string>& args) {
    sprig::headless::Options options;
    options.dataDir = sprig::defaultDataDirectory();
    std::optional<sprig::LocalDate> clockStart;
    std::string lang;
    std::string file;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const cmdline::OptionWord word = cmdline::splitOption(args[i]);
        const std::string& arg = word.name;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        }
        if (arg == "--data-dir" || arg == "--assets" || arg == "--clock" || arg == "--lang" || arg == "--size") {
            const std::optional<std::string> taken = cmdline::takeValue(args, i, word);
            if (!taken) return bad(arg + " needs a value");
            const std::string& value = *taken;
            if (value.empty()) return bad(arg + " needs a non-empty value");
            if (arg == "--data-dir") {
                options.dataDir = value;
            } else if (arg == "--assets") {
                options.assetsDir = value;
            } else if (arg == "--clock") {
                clockStart = sprig::parseLocalDate(value);
                if (!clockStart) return bad("--clock wants YYYY-MM-DDTHH:MM:SS, not '" + value + "'");
            } else if (arg == "--lang") {
                lang = value;
            } else {
                auto size = cmdline::parseSize(value);
                if (!size) return bad("--size wants WxH in points, not '" + value + "'");
                options.visibleSize = *size;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return bad("unknown option '" + arg + "'");
        } else if (!haveFile) {
            file = arg;
            haveFile = true;
        } else {
            return bad("only one script file, got '" + file + "' and '" + arg + "'");
        }
    }

    if (options.dataDir.empty()) {
        std::fprintf(stderr, "kelvo script: %s\n", sprig::kNoDataDirectory);
        return 2;
    }

    std::ifstream fileStream;
    std::istream* in = &std::cin;
    std::string source = "stdin";
    if (haveFile && file != "-") {
        // A folder opens like a file on Linux and then reads as empty, which would pass for a script that asks
        // for nothing.
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) return bad("cannot read script '" + file + "': it is a folder");
        fileStream.open(file);
        if (!fileStream) return bad("cannot read script '" + file + "'");
        in = &fileStream;
        source = file;
    }

    sprig::clock().reset();
    if (clockStart) sprig::clock().setWallClock(*clockStart);
    sprig::setLanguageOverride(lang);
    sprig::headless::start(options);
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
