// The tests' one in-process fixture: the headless engine inside the test binary, frames on the fixed clock, touches
// through the director's input queue, and dumps of the running scene.
#pragma once

#include "Dump.h"

#include <string>
#include <vector>

#include "sprig/Platform.h"
#include "sprig/Types.h"

namespace sprig {
class Node;
class Scene;
}  // namespace sprig

namespace kelvo::test {

struct InProcessOptions {
    sprig::Size visible{480, 800};
    std::string dataDir;  // the settings store's folder; a fresh one, removed at the end, when empty
    std::string assets;   // searched before the built-in assets (none when empty)
    sprig::LocalDate clock{2026, 3, 5, 10, 0, 0};  // the wall clock at start
    std::string lang = "en";
};

class InProcess {
public:
    explicit InProcess(const InProcessOptions& options = {});
    // The level play tests' short form: a visible size, a data folder and the fixture folder.
    InProcess(sprig::Size visible, const std::string& dataDir, const std::string& assets = "");
    ~InProcess();
    InProcess(const InProcess&) = delete;
    InProcess& operator=(const InProcess&) = delete;

    static std::string freshDataDir();
    const std::string& dataDir() const { return dataDir_; }

    void run(sprig::Scene* scene);
    // Advances whole 1/60 s frames.
    void frames(long long n);
    // Advances the frames of s seconds (rounded to the nearest frame).
    void wait(double seconds);
    // A tap at a point (down, one frame, up, one frame).
    void tap(float x, float y);
    // The dump of a node (of the running scene when null; null Json without one).
    static Json dump(const sprig::Node* node = nullptr);
    // The log lines since the last call, and whether one of them holds `part`.
    static std::vector<std::string> takeLog();
    static bool logged(const std::string& part);

private:
    std::string dataDir_;
    bool ownsDataDir_ = false;  // made here, so removed here
};

}  // namespace kelvo::test
