// The game's engine started headless inside a test or benchmark process, as `kelvo script` starts it.
#pragma once

#include <string>

namespace frame_test {

// A fresh data folder, the clock pinned to 2026-03-05 10:00:00, English, and `assetsDir` (if any) searched
// before the built-in assets; the engine stops and the folder goes with the object.
class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& assetsDir = "");
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

private:
    std::string dataDir_;
};

}  // namespace frame_test
