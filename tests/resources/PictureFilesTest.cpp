// The desktop's picture decoder (libpng, libjpeg) against SDL2_image, which decoded them before and still does in
// the browser: every picture the game ships decodes to the same pixels, and a written PNG reads back as written.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "sdl2/SdlServices.h"
#include "sprig/Texture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error. The iterator pair picks the
// vector's range constructor, since the iterators do not convert to bytes.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL2_image's pixels as RGBA8 rows, packed.
sprig::Image throughSdlImage(const std::vector<std::uint8_t>& bytes) {
    sprig::Image out;
    // The stream borrows the bytes without copying them, so they must outlive the call. The final
    // 1 has SDL2_image close the stream, even when loading fails.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (loaded == nullptr) return out;
    // Palette, grey and RGB pictures all become four bytes per pixel here. RGBA32 names the byte
    // order in memory, so it is the same on little- and big-endian machines.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows start pitch bytes apart, which may be more than width * 4. Copying only the first
        // width * 4 bytes of each leaves the padding out, so the vectors can be compared whole.
        const auto* from = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        out.pixels.insert(out.pixels.end(), from, from + row);
    }
    SDL_FreeSurface(rgba);
    return out;
}

class PictureFiles : public ::testing::Test {
protected:
    // Runs once for the suite, not before each test; the teardown undoes the two steps in reverse
    // order.
    static void SetUpTestSuite() {
        sprig::sdl::installCodecs();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        sprig::sdl::shutdownCodecs();
    }
};

TEST_F(PictureFiles, EveryShippedPictureDecodesAsSdlImageDecodesItInEitherOrder) {
    int pictures = 0;
    for (const char* folder : {RESOURCES_ASSETS, RESOURCES_FIXTURES}) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
            const std::string ext = e.path().extension().string();
            // The match is case-sensitive: a name ending in .PNG would be passed over.
            if (ext != ".png" && ext != ".jpg") continue;
            const std::vector<std::uint8_t> bytes = bytesOf(e.path());
            sprig::Image ours;
            std::string error;
            // Decoding and size checks are ASSERTs, which end the whole test at the first bad
            // picture; the pixel checks are EXPECTs, so one run can list several pictures that
            // differ.
            ASSERT_TRUE(sprig::sdl::decodeImage(bytes, ours, error)) << e.path() << ": " << error;
            const sprig::Image theirs = throughSdlImage(bytes);
            ASSERT_EQ(ours.width, theirs.width) << e.path();
            ASSERT_EQ(ours.height, theirs.height) << e.path();
            EXPECT_TRUE(ours.pixels == theirs.pixels) << e.path() << " decodes to other pixels";
            // Decoded for a renderer that takes BGRA: the same pixels with red and blue swapped.
            sprig::Image bgra;
            ASSERT_TRUE(sprig::sdl::decodeImage(bytes, sprig::PixelOrder::Bgra, bgra, error)) << error;
            EXPECT_EQ(bgra.order, sprig::PixelOrder::Bgra);
            // Swapping bytes 0 and 2 of each pixel turns B,G,R,A into R,G,B,A. Writing the bound
            // as i + 3 < size keeps an empty buffer from underflowing: 8 bytes give i = 0 and 4,
            // none give no step.
            for (std::size_t i = 0; i + 3 < bgra.pixels.size(); i += 4) std::swap(bgra.pixels[i], bgra.pixels[i + 2]);
            EXPECT_TRUE(bgra.pixels == ours.pixels) << e.path() << " decodes to other pixels in BGRA";
            ++pictures;
        }
    }
    // Without a lower bound, empty or misplaced folders would let the test pass having compared
    // nothing.
    EXPECT_GT(pictures, 150);
}

TEST_F(PictureFiles, AWrittenPngReadsBackAsWritten) {
    sprig::Image image{3, 2, {}};
    // The 24 bytes all differ, so swapped channels or rows show up. The cast wraps at 256: i = 3,
    // the first alpha, gives 116, and i = 7 gives 264, stored as 8.
    for (int i = 0; i < 3 * 2 * 4; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    // The process id keeps test programs running side by side from writing the same file.
    const fs::path file = fs::temp_directory_path() / ("kelvo-written-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(sprig::sdl::writePng(image, file.string(), error)) << error;
    // Read through SDL2_image rather than the game's own decoder, so a mistake shared by writer
    // and reader cannot cancel itself out.
    const sprig::Image back = throughSdlImage(bytesOf(file));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, image.pixels);
    fs::remove(file);
    EXPECT_FALSE(sprig::sdl::writePng(image, "/nonexistent-folder/x.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
