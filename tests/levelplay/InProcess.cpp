// Runs the engine headless inside the test process: frames on the fixed clock, taps, and the dump of a node.
#include "InProcess.h"

#include <cmath>

#include "sprig/Director.h"
#include "sprig/Dump.h"
#include "sprig/Headless.h"
#include "sprig/Json.h"
#include "sprig/Node.h"

namespace levelplay_test {

InProcess::InProcess(sprig::Size visible)
{
    sprig::headless::Options options;
    options.assetsDir = LEVELPLAY_FIXTURES;
    options.visibleSize = visible;
    sprig::headless::start(options);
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
    frames(1);
    d.queueTouch(sprig::TouchPhase::Ended, 1, {x, y});
    frames(1);
}

nlohmann::json InProcess::dump(const sprig::Node* node)
{
    if (node == nullptr) node = sprig::Director::getInstance().getRunningScene();
    if (node == nullptr) return nullptr;
    sprig::JsonWriter out;
    sprig::writeNode(out, *node);
    return nlohmann::json::parse(out.str());
}

} // namespace levelplay_test
