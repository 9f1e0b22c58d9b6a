// `kelvo script` with `shot`: the real program writes a PNG of the visible size.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL_image.h>

#include "Script.h"

namespace {

TEST(ScriptShot, WritesAPictureOfTheVisibleSize) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kelvo-shot-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    const std::string png = dir + "/frame.png";
    const std::string script = dir + "/shot.txt";
    std::ofstream(script) << "wait 0.5\nshot " << png << "\nquit\n";
    const kelvo::test::ScriptResult run =
        kelvo::test::runKelvo({"script", "--data-dir", dir + "/data", "--size", "240x400", script});
    ASSERT_EQ(run.status, 0) << run.err;

    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in) << "no picture written";
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    ASSERT_GT(data.size(), 8u);
    EXPECT_EQ(data.substr(1, 3), "PNG");
    // Width and height from the PNG header (big-endian, after the signature and the chunk head).
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    EXPECT_EQ(be32(16), 240);
    EXPECT_EQ(be32(20), 400);

    // The launch screen is drawn: most of the frame is not the black the frame is cleared to.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    int lit = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) lit += (row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) > 16;
    }
    EXPECT_GT(lit, rgba->w * rgba->h / 2);
    SDL_FreeSurface(rgba);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
