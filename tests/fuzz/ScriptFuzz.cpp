// Fuzz target: the script reader, each input a script run by the command runner against the headless game
// (started once; inputs follow each other as one long session would). Lines that write files (`shot`) and waits
// past 10 s of game time in all are left out: they cost time, not faults.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <unistd.h>

#include "ScriptRunner.h"
#include "shell/AppDelegate.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"

namespace {

sprig::Application* gApp = nullptr;

kelvo::ScriptRunner& runner() {
    static kelvo::ScriptRunner* r = [] {
        char dir[] = "/tmp/kelvo-fuzz-script-XXXXXX";
        if (::mkdtemp(dir) == nullptr) std::abort();
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();  // the answers of dump and get
        sprig::headless::Options options;
        options.dataDir = dir;
        sprig::headless::start(options);
        // Stopped before the engine's statics are destroyed, as the program stops it before it returns.
        std::atexit([] { sprig::headless::stop(); });
        // Kept for the life of the process, never destroyed: the engine's own statics go at exit.
        auto* app = new kelvo::AppDelegate();
        if (!app->applicationDidFinishLaunching()) std::abort();
        gApp = app;
        return new kelvo::ScriptRunner(*app);
    }();
    return *r;
}

bool keep(const std::string& line, double& waited) {
    std::string rest;
    const std::vector<std::string> words = kelvo::splitScriptLine(line, &rest);
    if (words.empty()) return true;
    if (words[0] == "shot") return false;
    if (words[0] == "wait" && words.size() == 2) {
        char* end = nullptr;
        const double s = std::strtod(words[1].c_str(), &end);
        if (*end == '\0' && s > 0) {
            waited += s;
            if (waited > 10) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script;
    int lines = 0;
    double waited = 0;
    for (std::string line; std::getline(in, line) && lines < 64; ++lines) {
        if (keep(line, waited)) script += line + "\n";
    }
    std::istringstream kept(script);
    kelvo::ScriptRunner& r = runner();
    // Each input starts with the game in the foreground, where an earlier one may have left it in the background.
    if (!sprig::Director::getInstance().isAnimating()) gApp->applicationWillEnterForeground();
    (void)r.run(kept, "fuzz");
    return 0;
}
