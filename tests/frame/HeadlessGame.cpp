// Starts and stops the headless engine for in-process tests and benchmarks.
#include "HeadlessGame.h"

#include <unistd.h>

#include <filesystem>

#include "sprig/Headless.h"
#include "sprig/Platform.h"

namespace frame_test {

HeadlessGame::HeadlessGame(const std::string& assetsDir) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvo-frame-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left under the same name by an earlier process is
    // cleared before the new one is made.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dataDir_ = dir.string();
    // Clock and language are set before start(), so the engine already starts under them.
    sprig::clock().reset();
    sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 5, 10, 0, 0});
    sprig::setLanguageOverride("en");
    sprig::headless::Options options;
    options.dataDir = dataDir_;
    options.assetsDir = assetsDir;
    sprig::headless::start(options);
}

HeadlessGame::~HeadlessGame() {
    // The engine stops before its folder is deleted.
    sprig::headless::stop();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace frame_test
