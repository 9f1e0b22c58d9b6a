// Runs the engine headless inside the test process: frames on the fixed clock, taps, and the dump of a node.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "sprig/Types.h"

namespace sprig {
class Node;
class Scene;
} // namespace sprig

namespace levelplay_test {

class InProcess {
public:
    // Starts the headless engine with a visible size, the test's fixture assets, the wall clock pinned to
    // 2026-03-05 10:00:00, English, and a settings store in `dataDir` (a fresh folder when empty).
    explicit InProcess(sprig::Size visible = {480, 800}, const std::string& dataDir = "");
    static std::string freshDataDir();
    ~InProcess();
    InProcess(const InProcess&) = delete;
    InProcess& operator=(const InProcess&) = delete;

    void run(sprig::Scene* scene);
    // Advances whole 1/60 s frames.
    void frames(long long n);
    // Advances the frames of s seconds (rounded to the nearest frame).
    void wait(double seconds);
    // A tap at a point (down, one frame, up, one frame).
    void tap(float x, float y);
    // The dump of a node (of the running scene when null).
    static nlohmann::json dump(const sprig::Node* node = nullptr);
};

} // namespace levelplay_test
