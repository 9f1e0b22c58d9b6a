// Every sound decodes with the mixer the game plays it through; the music loops last whole bars and meet cleanly.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRate = 44100;

class AssetSounds : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    struct Decoded {
        double seconds = 0;
        double headPeak = 1, tailPeak = 1;  // largest |sample| in the first and last millisecond, full scale 1
        double seam = 1;                    // the step from the last sample to the first, as the loop wraps
        double peak = 0;
    };

    static Decoded decode(const std::string& name) {
        Decoded d;
        const std::string path = std::string(KELVO_TEST_ASSETS_DIR) + "/sounds/" + name;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (!chunk) return d;
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t n = chunk->alen / sizeof(std::int16_t);
        d.seconds = static_cast<double>(n) / kRate;
        const std::size_t edge = std::min<std::size_t>(n, kRate / 1000);
        auto peakOf = [&](std::size_t from, std::size_t to) {
            int m = 0;
            for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(static_cast<int>(samples[i])));
            return m / 32768.0;
        };
        d.headPeak = peakOf(0, edge);
        d.tailPeak = peakOf(n - edge, n);
        d.peak = peakOf(0, n);
        if (n > 0) d.seam = std::abs(samples[n - 1] - samples[0]) / 32768.0;
        Mix_FreeChunk(chunk);
        return d;
    }
};

TEST_F(AssetSounds, TheMusicLoopsLastWholeBarsAndMeetWithoutAClick) {
    // Title and map music: 16 bars of 4 beats at 100 bpm; the level's: 16 bars at 120 bpm, a little faster.
    const struct {
        const char* file;
        double seconds;
    } loops[] = {{"1001.mp3", 16 * 4 * 60.0 / 100}, {"1003.mp3", 16 * 4 * 60.0 / 120}};
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.file);
        const Decoded d = decode(loop.file);
        EXPECT_NEAR(d.seconds, loop.seconds, 0.002) << "padding at the loop point";
        EXPECT_LT(d.headPeak, 0.05);
        EXPECT_LT(d.tailPeak, 0.05);
        EXPECT_LT(d.seam, 0.01);
        EXPECT_GT(d.peak, 0.3);
    }
}

TEST_F(AssetSounds, EveryEffectIsShortAndAudible) {
    for (const char* name :
         {"normal.mp3", "change_chenggong.mp3", "change_shibai.mp3", "chuangguan_chenggong.mp3",
          "chuangguan_shibai.mp3", "start_game.mp3", "buy_something.mp3", "cleantile_auto.mp3", "cleantile_bomb.mp3"}) {
        SCOPED_TRACE(name);
        const Decoded d = decode(name);
        EXPECT_GT(d.seconds, 0.05);
        EXPECT_LT(d.seconds, 2.5);
        EXPECT_GT(d.peak, 0.2);
        EXPECT_LT(d.peak, 0.95) << "clipping";
    }
}

}  // namespace
