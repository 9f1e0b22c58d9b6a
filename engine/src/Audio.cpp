// The audio engine's public calls: record what was asked, then hand on to the device.
#include "sprig/Audio.h"

namespace sprig {

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record_.music = path;
    record_.musicPaused = false;
    doPlayMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record_.music.reset();
    record_.musicPaused = false;
    doStopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    // A pause with no music recorded leaves the flag false, so musicPaused does not outlive or
    // precede a track; the device gets the call either way.
    if (record_.music) record_.musicPaused = true;
    doPauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record_.musicPaused = false;
    doResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return record_.music.has_value() && !record_.musicPaused; }

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    record_.effects.push_back(path);
    const unsigned handle = doPlayEffect(path, loop);
    // Zero from the device means it gave no handle, so a local number stands in for it. The
    // counter skips 0 when it wraps, keeping 0 free for that meaning.
    if (handle != 0) return handle;
    const unsigned mine = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    return mine;
}

std::vector<std::string> AudioEngine::takeEffects() {
    std::vector<std::string> out;
    // Swapping leaves the record empty, so each effect is handed out once.
    out.swap(record_.effects);
    return out;
}

namespace {
std::unique_ptr<AudioEngine>& engineSlot() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<SilentAudioEngine>();
    return engine;
}
}  // namespace

AudioEngine& audio() { return *engineSlot(); }

void setAudioEngine(std::unique_ptr<AudioEngine> engine) {
    // The slot must not be null because audio() dereferences it; a null argument therefore
    // installs the silent engine. References taken from audio() earlier end with the replaced
    // engine.
    engineSlot() = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

}  // namespace sprig
