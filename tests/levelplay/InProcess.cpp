// Runs the engine headless inside the test process: frames on the fixed clock, taps, and the dump of a node.
#include "InProcess.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "sprig/Director.h"
#include "sprig/Dump.h"
#include "sprig/Headless.h"
#include "sprig/Json.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"

namespace levelplay_test {

// Drives the engine from inside a test: the constructor sets the clock, language and data folder
// before it starts the headless engine, and the destructor stops it. Touches go into the
// director's queue and take effect as frames run, so a tap runs its own frames before it returns.
// The dump writes a node as text and parses it back, which gives a test a JSON copy to search
// instead of live nodes.
InProcess::InProcess(sprig::Size visible, const std::string& dataDir)
{
    sprig::clock().reset();
    sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 5, 10, 0, 0});
    sprig::setLanguageOverride("en");
    sprig::headless::Options options;
    options.assetsDir = LEVELPLAY_FIXTURES;
    options.visibleSize = visible;
    options.dataDir = dataDir.empty() ? freshDataDir() : dataDir;
    sprig::headless::start(options);
}

std::string InProcess::freshDataDir()
{
    // The counter keeps the folders of one process apart, and the process id those of processes
    // running at once.
    static int counter = 0;
    const std::filesystem::path dir = std::filesystem::path(LEVELPLAY_WORK_DIR) /
                                      ("inproc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process may have had the same id, so its leftovers go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

InProcess::~InProcess()
{
    sprig::headless::stop();
}

void InProcess::run(sprig::Scene* scene)
{
    sprig::Director::getInstance().runWithScene(scene);
}

void InProcess::frames(long long n)
{
    sprig::headless::runFrames(n);
}

void InProcess::wait(double seconds)
{
    frames(std::llround(seconds * 60.0));
}

void InProcess::tap(float x, float y)
{
    sprig::Director& d = sprig::Director::getInstance();
    d.queueTouch(sprig::TouchPhase::Began, 1, {x, y});
    // This frame keeps the press and the release from arriving together.
    frames(1);
    d.queueTouch(sprig::TouchPhase::Ended, 1, {x, y});
    frames(1);
}

nlohmann::json InProcess::dump(const sprig::Node* node)
{
    if (node == nullptr) node = sprig::Director::getInstance().getRunningScene();
    // With no node given and no running scene, the result is a JSON null.
    if (node == nullptr) return nullptr;
    sprig::JsonWriter out;
    sprig::writeNode(out, *node);
    return nlohmann::json::parse(out.str());
}

} // namespace levelplay_test
