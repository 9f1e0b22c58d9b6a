// Audio: the window's SDL2_mixer engine plays for real (music loops, pauses, stops; effects get handles), a
// headless run only records what would play without opening a device, and both feed the record the dump reads.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "HeadlessFixture.h"
#include "sdl2/SdlServices.h"
#include "sprig/Audio.h"

namespace {

using namespace sprig;

// The mixer engine on SDL's dummy driver, over the headless run's search paths.
class MixerAudio : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        mixer_ = sdl::createMixerAudio();
    }
    void TearDown() override {
        mixer_.reset();
        HeadlessTest::TearDown();
    }
    std::unique_ptr<AudioEngine> mixer_;
};

TEST_F(MixerAudio, MusicPlaysPausesResumesAndStopsOnTheMixer) {
    AudioEngine& a = *mixer_;
    a.playBackgroundMusic("sounds/1001.mp3", true);
    EXPECT_EQ(a.record().music, std::optional<std::string>("sounds/1001.mp3"));
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the mixer really plays it";
    a.pauseBackgroundMusic();
    EXPECT_TRUE(a.record().musicPaused);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    a.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    a.playBackgroundMusic("sounds/1003.mp3", true);  // replaces the first
    EXPECT_EQ(a.record().music, std::optional<std::string>("sounds/1003.mp3"));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    a.stopBackgroundMusic(true);
    EXPECT_EQ(a.record().music, std::nullopt);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    a.resumeBackgroundMusic();  // resuming stopped music starts nothing
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// Both engines: distinct handles, every effect recorded in order, and a missing file named in one log line.
void expectEffectsRecordedAndMissingFilesReportedOnce(AudioEngine& a) {
    a.takeEffects();
    const unsigned first = a.playEffect("sounds/normal.mp3");
    const unsigned second = a.playEffect("sounds/normal.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    a.stopEffect(first);
    a.stopAllEffects();

    takeLogLines();
    a.playEffect("sounds/none.mp3");
    a.playEffect("sounds/none.mp3");
    int mentions = 0;
    for (const std::string& line : takeLogLines()) mentions += line.find("sounds/none.mp3") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    const std::vector<std::string> played = a.takeEffects();
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/normal.mp3", "sounds/normal.mp3", "sounds/none.mp3",
                                                "sounds/none.mp3"}));
}

TEST_F(MixerAudio, EffectsGetDistinctHandlesAndMissingFilesAreOneLogLine) {
    const unsigned handle = mixer_->playEffect("sounds/normal.mp3");
    EXPECT_GE(Mix_Playing(-1), 1);
    mixer_->stopEffect(handle);
    EXPECT_EQ(Mix_Playing(-1), 0);
    expectEffectsRecordedAndMissingFilesReportedOnce(*mixer_);
}

// No sound device: the mixer says so once and plays to SDL's dummy driver, so the game (and its record) go on.
TEST_F(MixerAudio, FallsBackToTheDummyDriverWithoutADevice) {
    mixer_.reset();
    ::setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    takeLogLines();
    mixer_ = sdl::createMixerAudio();
    const auto lines = takeLogLines();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool said = false;
    for (const std::string& line : lines) said = said || line.find("dummy driver") != std::string::npos;
    EXPECT_TRUE(said);
    mixer_->playBackgroundMusic("sounds/1001.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

using HeadlessAudio = HeadlessTest;

TEST_F(HeadlessAudio, RecordsWhatWouldPlayWithoutOpeningADevice) {
    AudioEngine& a = audio();
    a.playBackgroundMusic("sounds/1001.mp3", true);
    a.pauseBackgroundMusic();
    EXPECT_EQ(a.record().music, std::optional<std::string>("sounds/1001.mp3"));
    EXPECT_TRUE(a.record().musicPaused);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    expectEffectsRecordedAndMissingFilesReportedOnce(a);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio device (and no mixing thread) was opened";
}

}  // namespace
