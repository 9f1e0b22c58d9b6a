// The game's engine started headless inside a test or benchmark process, as `kelvo script` starts it.
#pragma once

#include <string>

#include "InProcess.h"

namespace frame_test {

// The shared in-process fixture as the frame tests and benchmarks start it: a fresh data folder, the clock pinned
// to 2026-03-05 10:00:00, English, and `assetsDir` (if any) searched before the built-in assets; the engine stops
// and the folder goes with the object.
class HeadlessGame : public kelvo::test::InProcess {
public:
    explicit HeadlessGame(const std::string& assetsDir = "") : InProcess({480, 800}, "", assetsDir) {}
};

}  // namespace frame_test
