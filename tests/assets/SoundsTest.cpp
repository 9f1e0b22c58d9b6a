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

// The mixer is opened at this rate and decode divides sample counts by it, so both must stay the
// same number for the durations to be right.
constexpr int kRate = 44100;

// The device is opened once for the whole suite, because decode depends on the mixer's open format
// and changes nothing the tests share.
class AssetSounds : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // This has to come before SDL_Init, which picks the audio driver; the dummy one lets the
        // tests run on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV converts each file to the format opened here. Mono 16-bit means one int16
        // per moment in time; with two channels decode would count twice the samples and report
        // double the length.
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // The defaults are values the tests reject: if a file fails to load, its length and peak of 0
    // and its edges and seam of 1 fail the checks as well.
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
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // here and the next line leaves before the null chunk is read.
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (!chunk) return d;
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t n = chunk->alen / sizeof(std::int16_t);
        d.seconds = static_cast<double>(n) / kRate;
        // One millisecond is 44 samples. The min keeps n - edge from wrapping below zero when a
        // sound is shorter than that.
        const std::size_t edge = std::min<std::size_t>(n, kRate / 1000);
        auto peakOf = [&](std::size_t from, std::size_t to) {
            int m = 0;
            // Widening to int first lets -32768 become 32768, which has no int16 form; it then
            // counts as exactly 1.0.
            for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(static_cast<int>(samples[i])));
            return m / 32768.0;
        };
        d.headPeak = peakOf(0, edge);
        d.tailPeak = peakOf(n - edge, n);
        d.peak = peakOf(0, n);
        // Without the guard, n - 1 would wrap on an empty sound and read far outside the buffer.
        if (n > 0) d.seam = std::abs(samples[n - 1] - samples[0]) / 32768.0;
        // The samples pointer looks into the chunk, so every measurement has to be finished before
        // this.
        Mix_FreeChunk(chunk);
        return d;
    }
};

TEST_F(AssetSounds, TheMusicLoopsLastWholeBarsAndMeetWithoutAClick) {
    // Title and map music: 16 bars of 4 beats at 100 bpm; the level's: 16 bars at 120 bpm, a little faster.
    const struct {
        const char* file;
        // The 60.0 keeps the division in floating point: 16 * 4 * 60.0 / 100 gives 38.4 s, and at
        // 120 bpm 32 s.
        double seconds;
    } loops[] = {{"1001.mp3", 16 * 4 * 60.0 / 100}, {"1003.mp3", 16 * 4 * 60.0 / 120}};
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.file);
        const Decoded d = decode(loop.file);
        // The tolerance is about 88 samples, while a single MP3 frame of 1152 samples lasts 26 ms,
        // so even one frame of padding fails.
        EXPECT_NEAR(d.seconds, loop.seconds, 0.002) << "padding at the loop point";
        EXPECT_LT(d.headPeak, 0.05);
        EXPECT_LT(d.tailPeak, 0.05);
        EXPECT_LT(d.seam, 0.01);
        // A silent file would pass the three edge checks above; this one rejects it.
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

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sprig/SoundHeader.h"

namespace {

// Stream buffer iterators copy raw bytes without skipping whitespace. A file that can't be opened
// gives an empty vector.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header check stands between every sound file and the mixer: each shipped sound passes it (else the game
// would be silent with one line a sound), and damaged headers are refused with their reason.
TEST(SoundHeaders, EveryShippedSoundPassesAndDamagedHeadersAreRefused) {
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KELVO_TEST_ASSETS_DIR) + "/sounds")) {
        const std::vector<std::uint8_t> bytes = bytesOf(entry.path());
        sprig::SoundHeader header;
        std::string error;
        EXPECT_TRUE(sprig::readSoundHeader(bytes.data(), bytes.size(), header, error)) << entry.path() << ": " << error;
        EXPECT_EQ(header.sampleRate, 44100u) << entry.path();
        ++sounds;
    }
    // Keeps the loop from passing on a folder that holds hardly any sounds.
    EXPECT_GE(sounds, 10);

    using Bytes = std::vector<std::uint8_t>;
    // Writes the lowest byte first, as WAV sizes are stored: 100 becomes 100, 0, 0, 0.
    const auto le32 = [](std::uint32_t v) {
        return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A well-formed format chunk: PCM, 2 channels, 22050 Hz, 16 bits, so 4 bytes a frame and 22050
    // * 4 = 88200 bytes a second. The WAV case using it is therefore refused for its data size
    // alone.
    const Bytes fmt = cat({{'f', 'm', 't', ' '}, le32(16), {1, 0, 2, 0}, le32(22050), le32(88200), {4, 0, 16, 0}});
    // Sizes are exaggerated to overrun the few bytes given. The ID3 length holds 7 bits a byte, so
    // four 0x7F bytes claim 268435455 bytes, and the Ogg page promises a 200-byte segment with
    // nothing behind it.
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty file"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not an MP3, Ogg or WAV"},
        {"tag past the end", {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB}, "MP3 tag claims"},
        {"no frame after the tag", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 'x', 'y', 'z', 'w'}, "no valid frame header"},
        {"reserved sample rate", {0xFF, 0xFB, 0x9C, 0xC4}, "no valid frame header"},
        {"wav data claims too much",
         cat({{'R', 'I', 'F', 'F'},
              le32(100),
              {'W', 'A', 'V', 'E'},
              fmt,
              {'d', 'a', 't', 'a'},
              le32(0x7FFFFFFF),
              {0, 0, 0, 0}}),
         "WAV chunk claims 2147483647 bytes"},
        {"wav data before format",
         cat({{'R', 'I', 'F', 'F'}, le32(100), {'W', 'A', 'V', 'E'}, {'d', 'a', 't', 'a'}, le32(4), {0, 0, 0, 0}}),
         "data comes before its format"},
        {"ogg page past the end",
         {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 200},
         "Ogg page claims"},
    };
    for (const auto& c : cases) {
        sprig::SoundHeader header;
        std::string error;
        EXPECT_FALSE(sprig::readSoundHeader(c.bytes.data(), c.bytes.size(), header, error)) << c.what;
        // Matching part of the message shows that the header was refused for the intended reason
        // and not by some other check.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
