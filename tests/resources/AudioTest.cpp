// SDL2_mixer audio on the dummy driver: music loops, pauses and stops for real, effects get handles, and the
// record the runner's dump reads follows every call.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "HeadlessFixture.h"
#include "sprig/Audio.h"

namespace {

using namespace sprig;

using Audio = HeadlessTest;

TEST_F(Audio, MusicPlaysPausesResumesAndStopsOnTheMixer) {
    AudioEngine& a = audio();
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

TEST_F(Audio, EffectsGetDistinctHandlesAndMissingFilesAreOneLogLine) {
    AudioEngine& a = audio();
    a.takeEffects();
    const unsigned first = a.playEffect("sounds/normal.mp3");
    const unsigned second = a.playEffect("sounds/normal.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_GE(Mix_Playing(-1), 1);
    a.stopEffect(first);
    a.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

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

// No sound device: the engine says so once and plays to SDL's dummy driver, so the game (and its record) go on.
TEST(AudioWithoutDevice, FallsBackToTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-audio-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    headless::Options options;
    options.dataDir = dir;
    headless::start(options);
    const auto lines = takeLogLines();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool said = false;
    for (const std::string& line : lines) said = said || line.find("dummy driver") != std::string::npos;
    EXPECT_TRUE(said);
    audio().playBackgroundMusic("sounds/1001.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    headless::stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
