// TMX reader: every layer encoding gives the same grid, flip bits are masked, bad documents are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sprig/FileUtils.h"
#include "sprig/TmxMap.h"

namespace {

using sprig::TmxMap;

// Feeds map documents to TmxMap::parse and checks the grids, tile sets and error texts that come
// back. Fixture files are read as raw bytes, with loadTileset supplying the external tile sets
// they name, while small documents are built in memory by mapWith so that a case can vary one part
// of a valid map. The expected cells in kRaw serve all the encodings. One test goes through
// TmxMap::load instead, which depends on the search paths of the shared FileUtils instance and so
// has to put them back.
const std::string kFixtures = RESOURCES_FIXTURES;

// Binary mode keeps the bytes as stored, so lengths and offsets taken from the result are those of
// the file. A file that cannot be opened gives an empty string.
std::string readFixture(const std::string& name) {
    std::ifstream in(kFixtures + "/maps/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Passed to parse as its source of external tile sets, with names looked up beside the maps. A
// missing file gives nullopt, which keeps it apart from a file that exists but is empty.
std::optional<std::string> loadTileset(const std::string& source, std::string& /*why*/) {
    std::ifstream in(kFixtures + "/maps/" + source, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The grid every fixture holds, flip bits included: row by row, top row first.
constexpr std::uint32_t H = sprig::kTmxFlipHorizontal, V = sprig::kTmxFlipVertical, D = sprig::kTmxFlipDiagonal;
// Indexed [y][x]. The flip bits are ORed over the tile id, so masking gives the id back: cell (3,
// 0) is 3 | H raw and plain 3 once masked. 0 is an empty cell. Ids from 7 up belong to the second
// tile set, so the 8 in row 1 is its local tile 1.
const std::uint32_t kRaw[3][4] = {{1, 2, 0, 3 | H}, {5 | V, 0, 6 | D, 8}, {2, 2, 2, 4 | H | V}};

// The parameter is the file name of a fixture in the maps folder.
class TmxEncodings : public ::testing::TestWithParam<const char*> {};

TEST_P(TmxEncodings, GiveTheSameGridWithFlipBitsMasked) {
    std::string error;
    const auto map = TmxMap::parse(readFixture(GetParam()), error, loadTileset);
    // ASSERT rather than EXPECT, because the lines below dereference the map and would crash on a
    // failed parse.
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->width(), 4);
    EXPECT_EQ(map->height(), 3);
    EXPECT_EQ(map->tileWidth(), 50);
    const sprig::TmxLayer* title = map->layer("title");
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->width(), 4);
    ASSERT_EQ(title->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(title->rawGidAt(x, y), kRaw[y][x]) << x << "," << y;
            EXPECT_EQ(title->gidAt(x, y), kRaw[y][x] & sprig::kTmxGidMask) << x << "," << y;
        }
    }
    EXPECT_EQ(title->flagsAt(3, 2), H | V);
    // Outside the layer reads as empty rather than past the data.
    EXPECT_EQ(title->gidAt(4, 0), 0u);
    // The two probes leave the grid on different sides. Stored row by row, (4, 0) would be index
    // 4, which is cell (0, 1) holding 5, so a check against the total of 12 cells alone would not
    // catch it.
    EXPECT_EQ(title->gidAt(0, -1), 0u);
    EXPECT_EQ(map->layer("nothing"), nullptr);

    ASSERT_EQ(map->tilesets().size(), 2u);
    EXPECT_EQ(map->tilesets()[1].firstGid, 7u);
    EXPECT_EQ(map->tilesets()[1].name, "extra");
    EXPECT_EQ(map->tilesets()[1].imageSource, "img/extra.png");  // relative to the map, via the .tsx folder
    EXPECT_EQ(map->tilesetForGid(8)->name, "extra");
    // The flip bit makes 6 | H a far larger number than the 7 at which "extra" starts, so the
    // lookup has to mask it first or it would pick the wrong tile set.
    EXPECT_EQ(map->tilesetForGid(6 | H)->name, "cells");
    // Tile properties come from the external tile set, keyed by local id; a multi-line one keeps its text.
    const sprig::TmxTileset& extra = map->tilesets()[1];
    ASSERT_NE(extra.tileProperty(1, "kind"), nullptr);
    EXPECT_EQ(*extra.tileProperty(1, "kind"), "red");
    EXPECT_EQ(*extra.tileProperty(1, "note"), "two\nlines");
    // A null pointer stands both for a tile without that property and for a name the tile does not
    // have.
    EXPECT_EQ(extra.tileProperty(0, "kind"), nullptr);
    EXPECT_EQ(extra.tileProperty(1, "colour"), nullptr);
}

// The test body above runs just for the names listed here, so a new encoding needs its fixture
// added.
INSTANTIATE_TEST_SUITE_P(AllEncodings, TmxEncodings,
                         ::testing::Values("grid_xml.tmx", "grid_csv.tmx", "grid_base64.tmx", "grid_zlib.tmx",
                                           "grid_gzip.tmx", "grid_zstd.tmx"));

TEST(TmxMap, LoadsThroughTheSearchPathsWithTheSecondLayer) {
    sprig::FileUtils::instance().addSearchPathFront(kFixtures);
    const auto map = TmxMap::load("maps/grid_csv.tmx");
    // Put back before the first ASSERT, which leaves the test when it fails and would otherwise
    // let the fixture path leak into later tests.
    sprig::FileUtils::instance().resetSearchPaths();
    ASSERT_TRUE(map);
    const sprig::TmxLayer* candy = map->layer("candy");
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->gidAt(1, 1), 29u);
    EXPECT_EQ(candy->gidAt(3, 2), 28u);
    EXPECT_EQ(candy->gidAt(0, 0), 0u);
    EXPECT_FALSE(TmxMap::load("maps/missing.tmx"));
}

// The strings go in unescaped, so they must already be valid XML. `data` is the whole <data>
// element, not its contents: passing "" gives a layer with no such element. The built-in tile set
// starts at 1, so cells 1 and 2 have an owner.
std::string mapWith(const std::string& map_attrs, const std::string& layer_attrs, const std::string& data) {
    return "<map " + map_attrs +
           "><tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"t.png\"/></tileset>"
           "<layer name=\"L\" " +
           layer_attrs + ">" + data + "</layer></map>";
}
// Two cells, the smallest grid that can be both too short and too long by one. In binary form they
// take 2 × 4 = 8 bytes.
const std::string kMapAttrs = R"(orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16")";
const std::string kLayerAttrs = R"(width="2" height="1")";

TEST(TmxMap, SmallestMapReads) {
    std::string error;
    const auto map = TmxMap::parse(mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="csv">1,2</data>)"), error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->layer("L")->gidAt(1, 0), 2u);
    // A layer's opacity stays a fraction of full however the file writes it.
    for (const auto& [written, read] : {std::pair{"0.25", 0.25f}, {"7", 1.0f}, {"-1", 0.0f}, {"nan", 1.0f}}) {
        const auto faded = TmxMap::parse(
            mapWith(kMapAttrs, kLayerAttrs + " opacity=\"" + written + "\"", R"(<data encoding="csv">1,2</data>)"),
            error);
        ASSERT_TRUE(faded) << error;
        // 7 and -1 are clamped to the nearer end. NaN compares false with both ends, so a plain
        // clamp could let it through; it has to read as full opacity.
        EXPECT_FLOAT_EQ(faded->layer("L")->opacity(), read) << written;
    }
}

TEST(TmxMap, FindsLayersInsideGroupsInDocumentOrder) {
    const std::string doc =
        "<map " + kMapAttrs +
        R"(><tileset firstgid="1" tilewidth="16" tileheight="16"/>)"
        R"(<group name="g"><layer name="title" width="2" height="1"><data encoding="csv">1,0</data>)"
        R"(</layer></group><layer name="candy" width="2" height="1"><data encoding="csv">0,2</data>)"
        R"(</layer></map>)";
    std::string error;
    const auto map = TmxMap::parse(doc, error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->layers().size(), 2u);
    // The grouped layer comes first because it opens first in the text. A reader that took the
    // map's direct children before going into groups would put "candy" here.
    EXPECT_EQ(map->layers()[0].name(), "title");
    EXPECT_EQ(map->layer("title")->gidAt(0, 0), 1u);
    EXPECT_EQ(map->layer("candy")->gidAt(1, 0), 2u);
}

struct BadCase {
    const char* what;
    std::string document;
    const char* expect;  // part of the error message
};

TEST(TmxMap, RejectsMalformedDocumentsWithAReason) {
    const std::string noOrientation = R"(width="2" height="1" tilewidth="16" tileheight="16")";
    // The expected fragment ties each refusal to its own check. 4294967296 is 2^32, one more than
    // 32 bits hold, and would wrap to an empty cell if it were cut down. The huge layer asks for
    // 100000 × 100000 = 10^10 cells and has to fail on its size, not on the count of cells found.
    const std::vector<BadCase> cases = {
        {"not xml", "<map", "not valid XML"},
        {"not a map", "<tileset/>", "no <map>"},
        {"no orientation", mapWith(noOrientation, kLayerAttrs, R"(<data encoding="csv">1,2</data>)"), "orientation"},
        {"layer without size", mapWith(kMapAttrs, R"(width="2")", R"(<data encoding="csv">1,2</data>)"), "height"},
        {"negative size", mapWith(kMapAttrs, R"(width="-2" height="1")", R"(<data encoding="csv">1,2</data>)"),
         "width"},
        {"csv too short", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="csv">1</data>)"), "needs 2"},
        {"csv too long", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="csv">1,2,1</data>)"), "more cells"},
        {"csv not numbers", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="csv">1,x</data>)"), "not a tile id"},
        {"csv overflow", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="csv">1,4294967296</data>)"),
         "not a tile id"},
        {"xml too few", mapWith(kMapAttrs, kLayerAttrs, R"(<data><tile gid="1"/></data>)"), "needs 2"},
        {"base64 short", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64">AQAAAA==</data>)"), "needs 8"},
        {"base64 junk", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64">AQ*AAA==</data>)"), "base64"},
        // zlib of the cells 1, 2 cut short of its checksum.
        {"zlib truncated",
         mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiAAA=</data>)"),
         "zlib"},
        {"gzip not gzip",
         mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64" compression="gzip">AQAAAAIAAAA=</data>)"), "gzip"},
        {"unknown encoding", mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="hex">0102</data>)"), "encoding"},
        {"zstd not zstd",
         mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64" compression="zstd">AQAAAAIAAAA=</data>)"), "zstd"},
        // zstd of the cells 1, 2 with its last bytes cut off.
        {"zstd truncated",
         mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64" compression="zstd">KLUv/QRYQQAAAQAAAAIA</data>)"),
         "ends early"},
        // The cells 1, 2 in a frame that asks for a 128 MiB window: refused before anything that large is made.
        {"zstd window too large",
         mapWith(kMapAttrs, kLayerAttrs,
                 R"(<data encoding="base64" compression="zstd">KLUv/QSIQQAAAQAAAAIAAAA6GOQe</data>)"),
         "zstd data: compressed stream asks for more memory"},
        {"unknown compression",
         mapWith(kMapAttrs, kLayerAttrs, R"(<data encoding="base64" compression="lz4">AQAAAAIAAAA=</data>)"),
         "unsupported compression"},
        {"tile without id",
         "<map " + kMapAttrs + R"(><tileset firstgid="1" tilewidth="16" tileheight="16"><tile/></tileset></map>)",
         "bad id"},
        {"gid without tileset",
         "<map " + kMapAttrs + R"(><layer name="L" width="2" height="1">)" +
             R"(<data encoding="csv">1,0</data></layer></map>)",
         "no tile set"},
        {"no data", mapWith(kMapAttrs, kLayerAttrs, ""), "no <data>"},
        {"huge layer", mapWith(kMapAttrs, R"(width="100000" height="100000")", R"(<data encoding="csv">1</data>)"),
         "too large"},
        {"external tileset unreadable", "<map " + kMapAttrs + R"(><tileset firstgid="1" source="x.tsx"/></map>)",
         "x.tsx"},
    };
    for (const BadCase& c : cases) {
        // Fresh for each case, so that a message left by an earlier one cannot satisfy the search
        // below.
        std::string error;
        // No tile set loader is given, which is what makes the external tile set in the last case
        // unreadable.
        EXPECT_FALSE(TmxMap::parse(c.document, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

// Every prefix of a valid file is either refused or (for a cut inside trailing whitespace) read whole;
// none may crash or read past the text (the sanitizer build watches for that).
TEST(TmxMap, TruncatedFilesAreRefusedAtEveryLength) {
    for (const char* name : {"grid_csv.tmx", "grid_zlib.tmx", "grid_gzip.tmx", "grid_zstd.tmx", "grid_xml.tmx"}) {
        const std::string whole = readFixture(name);
        // Cuts stop short of the closing tag, so no prefix tried here is a complete document.
        // Length 0, the empty text, is among them.
        const std::size_t closing = whole.rfind("</map>");
        for (std::size_t n = 0; n < closing; ++n) {
            std::string error;
            // A copy of its own rather than a view into `whole`: reading past n then leaves the
            // string instead of quietly finding the rest of the file.
            const std::string cut = whole.substr(0, n);
            // The loader is passed so that a refusal comes from the cut and not from a tile set
            // that could not be fetched.
            EXPECT_FALSE(TmxMap::parse(cut, error, loadTileset)) << name << " cut at " << n;
        }
    }
}

}  // namespace
