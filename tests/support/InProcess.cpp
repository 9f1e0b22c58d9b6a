// The in-process fixture: starts and stops the headless engine around a test and drives it frame by frame.
#include "InProcess.h"

#include <cmath>
#include <filesystem>

#include "Script.h"
#include "sprig/Director.h"
#include "sprig/Dump.h"
#include "sprig/Headless.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Node.h"

namespace kelvo::test {

// Both members test options.dataDir rather than dataDir_, which is already filled in by then. The
// clock and language are set before the engine starts, and the destructor puts both back after
// stopping it.
InProcess::InProcess(const InProcessOptions& options)
    : dataDir_(options.dataDir.empty() ? freshDataDir() : options.dataDir), ownsDataDir_(options.dataDir.empty()) {
    sprig::clock().reset();
    sprig::clock().setWallClock(options.clock);
    sprig::setLanguageOverride(options.lang);
    sprig::headless::Options engine;
    engine.assetsDir = options.assets;
    engine.screenSize = options.visible;
    engine.dataDir = dataDir_;
    sprig::headless::start(engine);
}

// Fills the options by position, so the order of the first three members in InProcessOptions
// matters: swapping the two strings would still compile. Clock and language keep their defaults.
InProcess::InProcess(sprig::Size visible, const std::string& dataDir, const std::string& assets)
    : InProcess(InProcessOptions{visible, dataDir, assets}) {}

InProcess::~InProcess() {
    sprig::headless::stop();
    sprig::setLanguageOverride("");
    sprig::clock().reset();
    // A folder named by the caller stays, so a later fixture can open the same one. The error_code
    // form keeps a failed removal from throwing out of the destructor.
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

std::string InProcess::freshDataDir() { return freshDir("inproc"); }

void InProcess::run(sprig::Scene* scene) { sprig::Director::getInstance().runWithScene(scene); }

void InProcess::frames(long long n) { sprig::headless::runFrames(n); }

// At 60 frames a second, 0.5 s gives 30 frames, while 0.008 s is 0.48 of a frame and runs none.
void InProcess::wait(double seconds) { frames(std::llround(seconds * 60.0)); }

void InProcess::tap(float x, float y) {
    sprig::Director& d = sprig::Director::getInstance();
    d.queueTouch(sprig::TouchPhase::Began, 1, {x, y});
    frames(1);
    d.queueTouch(sprig::TouchPhase::Ended, 1, {x, y});
    frames(1);
}

Json InProcess::dump(const sprig::Node* node) {
    if (node == nullptr) {
        node = sprig::Director::getInstance().getRunningScene();
    }
    if (node == nullptr) {
        return nullptr;
    }
    sprig::JsonWriter out;
    sprig::writeNode(out, *node);
    return Json::parse(out.str());
}

std::vector<std::string> InProcess::takeLog() { return sprig::takeLogLines(); }

// Takes the pending lines whether or not one matches, so a second call looks only at lines logged
// since. To check several texts, call takeLog once and search its result.
bool InProcess::logged(const std::string& part) {
    for (const std::string& line : takeLog()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace kelvo::test
