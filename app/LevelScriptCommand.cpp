// The script command `level N`: opens level N in place of the running scene, whatever screen leads to it.
#include "ScriptRunner.h"
#include "shell/Navigator.h"

#include "sprig/Director.h"
#include "sprig/Headless.h"

#include <cstdlib>

namespace kelvo {
namespace {

const RegisterScriptCommand cmdLevel("level", "level N", [](ScriptRunner&, const auto& args, const auto&, auto& error) {
    char* end = nullptr;
    const long n = args.size() == 1 ? std::strtol(args[0].c_str(), &end, 10) : 0;
    if (args.size() != 1 || end == args[0].c_str() || *end != '\0' || n < 1 || n > 100) {
        error = "level takes one level number, 1 to 100";
        return ScriptStatus::BadCommand;
    }
    // In the background no frame runs, so no replaced scene would ever be let go: levels opened there would pile
    // up without bound (as no player can open one there either).
    if (!sprig::Director::getInstance().isAnimating()) {
        error = "the game is in the background (foreground first)";
        return ScriptStatus::BadCommand;
    }
    Navigator::showScreen(ScreenId::Level, {.level = static_cast<int>(n)});
    sprig::headless::runFrames(1);  // the level is the running scene from here on
    return ScriptStatus::Continue;
});

}  // namespace
}  // namespace kelvo
