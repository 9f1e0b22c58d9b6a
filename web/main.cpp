// The game's entry point in the browser: the page's script passes the device language and, for tests, a pinned
// wall clock, fast fixed frames and a folder of their own assets as arguments; then the page runs the game frame by frame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/AppDelegate.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/WebPage.h"

namespace {

// "zh-CN", "zh_TW" → "zh"; "en-GB" → "en": the game asks for the language alone.
std::string languageOf(const std::string& tag) {
    std::string lang;
    for (char c : tag) {
        if (c == '-' || c == '_' || c == '.') break;
        lang += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lang;
}

}  // namespace

int main(int argc, char** argv) {
    sprig::web::PageOptions options;
    std::string lang = "en";
    sprig::clock().reset();
    sprig::clock().useRealWallClock();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--lang") {
            lang = languageOf(value);
        } else if (name == "--clock") {
            if (auto date = sprig::parseLocalDate(value)) {
                sprig::clock().setWallClock(*date);
            } else {
                sprig::log("page: the clock %s is not YYYY-MM-DDTHH:MM:SS; the real clock runs", value.c_str());
            }
        } else if (name == "--fast") {
            const int n = std::atoi(value.c_str());
            options.framesPerTick = n > 0 && n <= 64 ? n : 0;
        } else if (name == "--draw") {
            options.drawing = value == "webgl"    ? sprig::web::PageDrawing::WebGL
                              : value == "canvas" ? sprig::web::PageDrawing::Canvas
                                                  : sprig::web::PageDrawing::Pixels;
        } else if (name == "--assets") {
            options.assetsDir = value;
        } else {
            sprig::log("page: unknown argument %s ignored", name.c_str());
        }
    }
    sprig::setLanguageOverride(lang.empty() ? "en" : lang);
    sprig::setLogCapture(true);
    return sprig::web::runPage(options, [] { return std::make_unique<kelvo::AppDelegate>(); });
}
