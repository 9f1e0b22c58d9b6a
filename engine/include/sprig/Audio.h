// The audio engine interface and the backend-neutral record of what was played (for the runner's dump).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sprig {

// What the game asked the audio engine to do, whatever the device does with it.
struct AudioRecord {
    std::optional<std::string> music;  // current background music, null when none or stopped
    bool musicPaused = false;
    std::vector<std::string> effects;  // played since the last takeEffects()
};

// The public calls record what is asked, then hand on to the device through the do...() hooks, so every
// implementation feeds the same record.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // By default from the record: music set and not paused.
    virtual bool isBackgroundMusicPlaying() const;
    void preloadBackgroundMusic(const std::string& path) { doPreloadMusic(path); }
    // Returns a handle for stopEffect (never 0).
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned handle) { doStopEffect(handle); }
    void stopAllEffects() { doStopAllEffects(); }
    void preloadEffect(const std::string& path) { doPreloadEffect(path); }
    void setBackgroundMusicVolume(float volume) { doSetMusicVolume(volume); }
    void setEffectsVolume(float volume) { doSetEffectsVolume(volume); }

    const AudioRecord& record() const { return record_; }
    // The effects played since the previous call; clears that list.
    std::vector<std::string> takeEffects();

protected:
    virtual void doPlayMusic(const std::string& path, bool loop) {
        (void)path;
        (void)loop;
    }
    virtual void doStopMusic(bool releaseData) { (void)releaseData; }
    virtual void doPauseMusic() {}
    virtual void doResumeMusic() {}
    virtual void doPreloadMusic(const std::string& path) { (void)path; }
    // Returns the device's handle, or 0 to let the engine number it.
    virtual unsigned doPlayEffect(const std::string& path, bool loop) {
        (void)path;
        (void)loop;
        return 0;
    }
    virtual void doStopEffect(unsigned handle) { (void)handle; }
    virtual void doStopAllEffects() {}
    virtual void doPreloadEffect(const std::string& path) { (void)path; }
    virtual void doSetMusicVolume(float volume) { (void)volume; }
    virtual void doSetEffectsVolume(float volume) { (void)volume; }

private:
    AudioRecord record_;
    unsigned nextHandle_ = 1;
};

// Plays nothing; only records (headless runner, tests).
class SilentAudioEngine : public AudioEngine {};

// The process-wide engine (a SilentAudioEngine until a backend installs another).
AudioEngine& audio();
void setAudioEngine(std::unique_ptr<AudioEngine> engine);

}  // namespace sprig
