// The audio engine of a headless run: records what the game asks to play, and opens no device and no thread.
#include <set>

#include "HeadlessServices.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig::headless {

namespace {

// The record (what the dump shows) is kept by the base class. A sound the assets lack is named once in the log,
// as the window's mixer names it, so a script sees the same lines with or without a sound device.
class HeadlessAudio : public AudioEngine {
protected:
    void doPlayMusic(const std::string& path, bool) override { check(path); }
    void doPreloadMusic(const std::string& path) override { check(path); }
    unsigned doPlayEffect(const std::string& path, bool) override {
        check(path);
        return 0;
    }
    void doPreloadEffect(const std::string& path) override { check(path); }

private:
    void check(const std::string& path) {
        if (checked_.contains(path)) return;
        checked_.insert(path);
        if (!FileUtils::instance().exists(path)) log("audio: cannot play %s (file not found)", path.c_str());
    }

    std::set<std::string, std::less<>> checked_;
};

}  // namespace

std::unique_ptr<AudioEngine> createHeadlessAudio() { return std::make_unique<HeadlessAudio>(); }

}  // namespace sprig::headless
