// SDL2_mixer audio engine: looping music, effects on mixer channels, and SDL's dummy driver without a device.
// The mixer library itself is loaded on a thread of its own as the window opens, or when the engine is made (see
// SdlMixerLibrary.h).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "SdlMixerLibrary.h"
#include "SdlServices.h"
#include "sprig/FileUtils.h"
#include "sprig/SoundHeader.h"
#include "sprig/Log.h"

namespace sprig::sdl {

namespace {

// Turns the game's sound requests into calls through the `MixerLibrary` table. The constructor
// opens the device and sets `ready_`, without which requests are accepted but stay silent. One
// piece of music is held at a time, while effects are decoded once into `chunks_` and kept until
// the destructor. Both go through `find`, which checks a file before the mixer gets it.
class MixerAudio : public AudioEngine {
public:
    MixerAudio() { open(); }
    ~MixerAudio() override {
        // Without `ready_` nothing was loaded and `tryOpen` has undone its own start. Otherwise
        // playback stops before its data is freed, and the device closes after that.
        if (!ready_) return;
        mix_->haltChannel(-1);
        mix_->haltMusic();
        if (music_ != nullptr) mix_->freeMusic(music_);
        for (auto& [path, chunk] : chunks_) mix_->freeChunk(chunk);
        mix_->closeAudio();
        mix_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

protected:
    void doPlayMusic(const std::string& path, bool loop) override {
        if (!ready_) return;
        // The same path again restarts the loaded music without reading the file; after a failed
        // load `music_` is null, so the next play tries again.
        if (path != musicPath_ || music_ == nullptr) {
            mix_->haltMusic();
            if (music_ != nullptr) mix_->freeMusic(music_);
            music_ = nullptr;
            musicPath_ = path;
            const std::optional<std::string> file = find(path);
            if (!file) return;
            music_ = mix_->loadMusic(file->c_str());
            if (music_ == nullptr) {
                reportOnce(path, SDL_GetError());
                return;
            }
        }
        if (mix_->playMusic(music_, loop ? -1 : 1) != 0) reportOnce(path, SDL_GetError());
    }
    void doStopMusic(bool releaseData) override {
        if (!ready_) return;
        mix_->haltMusic();
        // Kept data lets a later play of the same path start without a load.
        if (releaseData && music_ != nullptr) {
            mix_->freeMusic(music_);
            music_ = nullptr;
            musicPath_.clear();
        }
    }
    void doPauseMusic() override {
        if (ready_) mix_->pauseMusic();
    }
    void doResumeMusic() override {
        if (ready_) mix_->resumeMusic();
    }
    void doPreloadMusic(const std::string& path) override {
        if (!ready_ || path == musicPath_) return;
        if (const auto file = find(path)) {
            if (Mix_Music* m = mix_->loadMusic(file->c_str())) {
                // The old music is halted only once the new one has loaded, so a bad file leaves
                // it playing.
                mix_->haltMusic();
                if (music_ != nullptr) mix_->freeMusic(music_);
                music_ = m;
                musicPath_ = path;
            }
        }
    }
    unsigned doPlayEffect(const std::string& path, bool loop) override {
        // Counted before any check, so a failed effect also gets a number of its own; stopping it
        // later finds no channel and does nothing.
        const unsigned handle = ++lastHandle_;
        if (!ready_) return handle;
        Mix_Chunk* chunk = chunkFor(path);
        if (chunk == nullptr) return handle;
        // The first -1 picks a free channel and the last sets no time limit. Here the loop count
        // means extra repeats, so 0 plays once, where music takes 1.
        const int channel = mix_->playChannel(-1, chunk, loop ? -1 : 0, -1);
        if (channel >= 0) {
            // A channel reused by a later effect must not be stopped through an old handle.
            std::erase_if(channels_, [&](const auto& entry) { return entry.second == channel; });
            // If handle 1 played on channel 3 and handle 9 now gets that channel, entry 1 is gone
            // and stopping 1 cannot cut off 9.
            channels_[handle] = channel;
        }
        return handle;
    }
    void doStopEffect(unsigned handle) override {
        const auto it = channels_.find(handle);
        if (it == channels_.end()) return;
        if (ready_) mix_->haltChannel(it->second);
        channels_.erase(it);
    }
    void doStopAllEffects() override {
        if (ready_) mix_->haltChannel(-1);
        channels_.clear();
    }
    void doPreloadEffect(const std::string& path) override {
        if (ready_) chunkFor(path);
    }
    void doSetMusicVolume(float volume) override {
        // The clamp matters below zero, as the mixer reads a negative volume as a query and
        // changes nothing.
        if (ready_) mix_->volumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
    void doSetEffectsVolume(float volume) override {
        if (ready_) mix_->volume(-1, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

private:
    bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mix_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        // Undoes the start, so that a second try initialises audio afresh and reads the driver
        // variable again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    void open() {
        const char* why = nullptr;
        mix_ = mixerLibrary(why);
        if (mix_ == nullptr) {
            log("audio: SDL2_mixer cannot be loaded (%s); sound is off", why != nullptr ? why : "unknown reason");
            return;
        }
        if (!tryOpen()) {
            const char* asked = std::getenv("SDL_AUDIODRIVER");
            log("audio: no sound device (%s); playing to SDL's dummy driver", SDL_GetError());
            // A second try makes sense only if the failed one was not already using the dummy
            // driver.
            if (asked == nullptr || std::string(asked) != "dummy") {
                SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
                if (!tryOpen()) {
                    log("audio: cannot open even the dummy driver (%s); sound is off", SDL_GetError());
                    return;
                }
            } else {
                log("audio: sound is off");
                return;
            }
        }
        // Missing MP3 support is only logged, as other formats can still play.
        if ((mix_->init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: MP3 support is missing (%s)", SDL_GetError());
        // With all 16 channels busy, `playChannel` returns -1 and the new effect is dropped.
        mix_->allocateChannels(16);
        // Set last, so each early return above leaves the engine silent.
        ready_ = true;
    }
    // The file of a sound, once it is read within the sound size limit and its header shows a format the mixer
    // plays (the bytes go to `bytes` when asked for); otherwise one line, once.
    std::optional<std::string> find(const std::string& path, std::vector<std::uint8_t>* bytes = nullptr) {
        std::optional<std::string> file = FileUtils::instance().fullPathFor(path);
        std::string why = "file not found";
        std::optional<std::vector<std::uint8_t>> read;
        if (file) read = FileUtils::instance().readFile(path, FileKind::Sound, why);
        SoundHeader header;
        // A bad header drops the bytes, so it ends in the same report as a missing or unreadable
        // file, with its own reason in `why`.
        if (read && !readSoundHeader(read->data(), read->size(), header, why)) read.reset();
        if (!read) {
            reportOnce(path, why);
            return std::nullopt;
        }
        if (bytes) *bytes = std::move(*read);
        return file;
    }
    Mix_Chunk* chunkFor(const std::string& path) {
        if (const auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        // Must outlive the `loadWav` call, since the stream reads this memory in place; the final
        // 1 has the mixer close the stream.
        std::vector<std::uint8_t> bytes;
        const auto file = find(path, &bytes);
        // Decoded from the bytes already read and checked, not from the file again.
        Mix_Chunk* chunk =
            file ? mix_->loadWav(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1) : nullptr;
        // Without a file, `find` has already reported the reason.
        if (file && chunk == nullptr) reportOnce(path, SDL_GetError());
        chunks_.emplace(path, chunk);  // a failed load is remembered too, so it is not retried every tap
        return chunk;
    }
    void reportOnce(const std::string& path, const std::string& why) {
        // Keyed by path alone, so a later failure of the same path for another reason is not
        // logged.
        if (reported_.insert(path).second) log("audio: cannot play %s (%s)", path.c_str(), why.c_str());
    }

    // The reverse does not hold: with no device the library is loaded but `ready_` stays false, so
    // test `ready_` before a call.
    const MixerLibrary* mix_ = nullptr;  // set whenever ready_ is
    bool ready_ = false;
    Mix_Music* music_ = nullptr;
    // May name music that failed to load, so `music_` has to be checked as well.
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> channels_;
    std::set<std::string> reported_;
    unsigned lastHandle_ = 0;
};

}  // namespace

std::unique_ptr<AudioEngine> createMixerAudio() { return std::make_unique<MixerAudio>(); }

}  // namespace sprig::sdl
