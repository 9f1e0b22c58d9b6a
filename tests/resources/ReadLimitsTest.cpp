// What reading may cost: zstd streams end at their frame, a map's tile sets are read once and counted, a PNG's
// chunks must fit its file, the pictures held stay within their budget, a file is held to its limit as it is read.
#include <gtest/gtest.h>

#include <zstd.h>

#include <string>
#include <vector>

#include "Codec.h"
#include "HeadlessFixture.h"
#include "sprig/FileUtils.h"
#include "sprig/PictureHeader.h"
#include "sprig/Texture.h"
#include "sprig/TmxMap.h"

namespace {

using sprig::TmxMap;
using Bytes = std::vector<std::uint8_t>;

Bytes zstdOf(const Bytes& raw) {
    Bytes out(ZSTD_compressBound(raw.size()));
    const std::size_t n = ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(n);
    return out;
}

Bytes pattern(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    return b;
}

// The decoder hands out 16 KiB at a time: a stream ending on such a boundary must end there, not be asked again.
TEST(Zstd, StreamsOfEverySizeAroundEach16KiBMultipleRoundTrip) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{16383}, std::size_t{16384}, std::size_t{16385},
                                   std::size_t{32767}, std::size_t{32768}, std::size_t{32769}, std::size_t{65536}}) {
        SCOPED_TRACE(size);
        const Bytes raw = pattern(size);
        const Bytes packed = zstdOf(raw);
        std::string error;
        const auto out = sprig::codec::unzstd(packed.data(), packed.size(), size, error);
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(*out, raw);
        EXPECT_FALSE(sprig::codec::unzstd(packed.data(), packed.size(), size - 1, error));
        EXPECT_NE(error.find("more data than expected"), std::string::npos) << error;
        // Two frames back to back, the first ending on the boundary, read as one stream.
        Bytes twice = packed;
        twice.insert(twice.end(), packed.begin(), packed.end());
        const auto both = sprig::codec::unzstd(twice.data(), twice.size(), 2 * size, error);
        ASSERT_TRUE(both) << error;
        EXPECT_EQ(both->size(), 2 * size);
        // Cut short by a byte, it is refused.
        EXPECT_FALSE(sprig::codec::unzstd(packed.data(), packed.size() - 1, size, error));
    }
}

std::string base64(const Bytes& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                                (i + 1 < data.size() ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < data.size() ? std::uint32_t{data[i + 2]} : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

TEST(Zstd, LayersOf64By64And4096By1CellsRead) {
    for (const auto& [w, h] : {std::pair{64, 64}, std::pair{4096, 1}, std::pair{63, 64}}) {
        Bytes cells;
        for (int i = 0; i < w * h; ++i) cells.insert(cells.end(), {static_cast<std::uint8_t>(1 + i % 2), 0, 0, 0});
        const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        const std::string doc = "<map orientation=\"orthogonal\" " + size +
                                " tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" "
                                "tileheight=\"8\"/><layer name=\"L\" " +
                                size + "><data encoding=\"base64\" compression=\"zstd\">" + base64(zstdOf(cells)) +
                                "</data></layer></map>";
        std::string error;
        const auto map = TmxMap::parse(doc, error);
        ASSERT_TRUE(map) << w << "x" << h << ": " << error;
        EXPECT_EQ(map->layers()[0].gidAt(w - 1, h - 1), static_cast<std::uint32_t>(1 + (w * h - 1) % 2));
    }
}

std::string mapNaming(int tilesets, const std::string& source) {
    std::string doc = R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">)";
    for (int i = 0; i < tilesets; ++i) {
        doc += "<tileset firstgid=\"" + std::to_string(1 + 10 * i) + "\" source=\"" + source + "\"/>";
    }
    return doc + "</map>";
}

// One tile set of many properties named by many tile sets is read once, and what its copies cost is counted.
TEST(TmxBudget, EachSourceIsReadOnceAndEveryCopyIsCounted) {
    std::string tsx = R"(<tileset name="t" tilewidth="8" tileheight="8">)";
    for (int id = 0; id < 1000; ++id) {
        tsx += "<tile id=\"" + std::to_string(id) + R"("><properties><property name="kind" value="red"/>)" +
               "</properties></tile>";
    }
    tsx += "</tileset>";
    int reads = 0;
    const TmxMap::TilesetLoader loader = [&](const std::string&, std::string&) -> std::optional<std::string> {
        ++reads;
        return tsx;
    };
    std::string error;
    const auto fits = TmxMap::parse(mapNaming(60, "t.tsx"), error, loader);
    ASSERT_TRUE(fits) << error;
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(fits->tilesets().size(), 60u);
    EXPECT_EQ(fits->tilesets()[59].firstGid, 591u);
    EXPECT_NE(fits->tilesets()[59].tileProperty(999, "kind"), nullptr);

    EXPECT_FALSE(TmxMap::parse(mapNaming(70, "t.tsx"), error, loader));  // 70,000 properties
    EXPECT_NE(error.find("more than 65536 tile properties in all"), std::string::npos) << error;
    EXPECT_FALSE(TmxMap::parse(mapNaming(257, "none.tsx"), error, [](const std::string&, std::string&) {
        return std::optional<std::string>("<tileset/>");
    }));
    EXPECT_NE(error.find("more than 256 tile sets"), std::string::npos) << error;
}

Bytes pngChunk(const char* type, const Bytes& body, std::uint32_t statedLength) {
    Bytes c;
    c.reserve(12 + body.size());
    for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<std::uint8_t>(statedLength >> shift));
    for (int k = 0; k < 4; ++k) c.push_back(static_cast<std::uint8_t>(type[k]));
    for (const std::uint8_t b : body) c.push_back(b);
    for (int k = 0; k < 4; ++k) c.push_back(0);  // the checksum, which the header check does not read
    return c;
}

// A 480 x 26 PNG whose image data claims 1.5 GB kept a decoder busy for minutes; it is refused from its header.
TEST(PictureHeaderChunks, EveryChunkMustFitTheFileUpToTheEnd) {
    const Bytes ihdr = {0, 0, 1, 0xE0, 0, 0, 0, 26, 8, 6, 0, 0, 0};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes head = pngChunk("IHDR", ihdr, 13);
    png.insert(png.end(), head.begin(), head.end());
    struct Case {
        Bytes tail;
        const char* reason;
    };
    const Case cases[] = {
        {pngChunk("IDAT", Bytes(120, 0), 1500000000), "PNG chunk IDAT claims 1500000000 bytes"},
        {pngChunk("IDAT", Bytes(12, 0), 12), "PNG is cut short before its end"},
        {pngChunk("IEND", {}, 0xFFFFFFFF), "claims 4294967295 bytes"},
    };
    for (const Case& c : cases) {
        Bytes file = png;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        sprig::PictureHeader header;
        std::string error;
        EXPECT_FALSE(sprig::readPictureHeader(file.data(), file.size(), header, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Bytes whole = png;
    for (const Bytes& chunk : {pngChunk("IDAT", Bytes(12, 0), 12), pngChunk("IEND", {}, 0)}) {
        whole.insert(whole.end(), chunk.begin(), chunk.end());
    }
    sprig::PictureHeader header;
    std::string error;
    EXPECT_TRUE(sprig::readPictureHeader(whole.data(), whole.size(), header, error)) << error;
    EXPECT_EQ(header.width, 480u);
}

using PictureBudget = HeadlessTest;

// Pictures held together stay within the budget: one that would pass it is refused in a line, before decoding.
TEST_F(PictureBudget, APictureThatWouldPassTheBudgetIsRefusedUntilRoomIsMade) {
    sprig::TextureCache& cache = sprig::TextureCache::instance();
    cache.removeAll();
    ASSERT_NE(cache.addImage("images/bar.png"), nullptr);
    const std::uint64_t held = cache.decodedBytes();
    EXPECT_GT(held, 0u);
    cache.setDecodedBudget(held + 1);
    kelvo::test::InProcess::takeLog();
    EXPECT_EQ(cache.addImage("images/green.jpg"), nullptr);
    EXPECT_TRUE(logged("cannot read picture \"images/green.jpg\": its ")) << "no line";
    EXPECT_NE(cache.addImage("images/bar.png"), nullptr);  // held already, costs nothing more
    cache.removeAll();
    EXPECT_NE(cache.addImage("images/green.jpg"), nullptr);
    cache.setDecodedBudget(sprig::kMaxDecodedPictureBytes);
    cache.removeAll();
}

// The size a file states is a hint: /proc files state 0, and the limit holds for what is read.
TEST(ReadRegularFile, TheLimitHoldsForWhatIsReadNotWhatIsStated) {
    std::string error;
    const auto status = sprig::readRegularFile("/proc/self/status", 1 << 20, error);
    ASSERT_TRUE(status) << error;
    EXPECT_GT(status->size(), 100u);
    EXPECT_FALSE(sprig::readRegularFile("/proc/self/status", 64, error));
    EXPECT_NE(error.find("more than the 64 it may hold"), std::string::npos) << error;
}

}  // namespace

namespace {

// Paths written inside resource files stay inside the resource folders.
TEST(ResourcePathBeside, FoldsRelativePathsAndRefusesThoseThatLeave) {
    const struct {
        const char* folder;
        const char* relative;
        std::optional<std::string> expected;
    } cases[] = {
        {"map/", "candy.tsx", "map/candy.tsx"},
        {"map/", "./sets/../candy.tsx", "map/candy.tsx"},
        {"map/", "../images/x.png", "images/x.png"},
        {"map/", "../../x.tsx", std::nullopt},
        {"", "a/../../x", std::nullopt},
        {"effects/", "/etc/passwd", std::nullopt},
        {"map/", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sprig::resourcePathBeside(c.folder, c.relative), c.expected) << c.folder << " + " << c.relative;
    }
}

}  // namespace
