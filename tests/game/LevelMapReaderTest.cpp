// The level map reader: a candy is known by its tile set however the GIDs are numbered, and a map's faults are named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelMapReader.h"

namespace {

using kelvo::LevelMapBoard;
using kelvo::readLevelMap;

// A 3 x 1 map: all three cells playable, the candy layer holding `candies`, after the given tile sets.
LevelMapBoard read(const std::string& tilesets, const std::string& candies, std::string title = "1,1,1") {
    const std::string doc = R"(<map orientation="orthogonal" width="3" height="1" tilewidth="50" tileheight="50">)" +
                            tilesets + R"(<layer name="title" width="3" height="1"><data encoding="csv">)" + title +
                            R"(</data></layer><layer name="candy" width="3" height="1"><data encoding="csv">)" +
                            candies + "</data></layer></map>";
    std::string error;
    const auto map = sprig::TmxMap::parse(doc, error);
    EXPECT_TRUE(map) << error;
    return map ? readLevelMap(*map, 29) : LevelMapBoard{};
}

const std::string kBoardSet = R"(<tileset firstgid="1" name="board" tilewidth="50" tileheight="50" tilecount="1"/>)";

std::string candySet(int firstGid, const std::string& tiles = "") {
    return R"(<tileset firstgid=")" + std::to_string(firstGid) +
           R"(" name="candy" tilewidth="50" tileheight="50" tilecount="25">)" + tiles + "</tileset>";
}

std::string kindTile(int id, const std::string& kind) {
    return R"(<tile id=")" + std::to_string(id) + R"("><properties><property name="kind" value=")" + kind +
           R"("/></properties></tile>)";
}

TEST(LevelMapReader, CandiesAreKnownByTheirTileSetWhateverItsFirstGid) {
    const struct {
        const char* what;
        std::string tilesets;
        std::string candies;
        std::array<int, 3> gids;
    } cases[] = {
        // The candy sheet by place: colour bomb, red, then red's horizontal line and the purple bomb.
        {"sheet at 28", kBoardSet + candySet(28), "28,29,52", {28, 29, 52}},
        {"sheet renumbered to 2", kBoardSet + candySet(2), "2,3,26", {28, 29, 52}},
        {"sheet renumbered to 2, line", kBoardSet + candySet(2), "9,15,0", {35, 41, 0}},
        // A tile's kind wins over its place (this sheet lists its tiles in another order).
        {"kinds",
         kBoardSet + candySet(2, kindTile(0, "blue bomb") + kindTile(1, "colour bomb") + kindTile(2, "orange")),
         "2,3,4",
         {51, 28, 30}},
        {"every kind word",
         kBoardSet + candySet(40, kindTile(0, "yellow vertical line") + kindTile(1, "green horizontal line") +
                                      kindTile(2, "purple")),
         "40,41,42",
         {43, 38, 34}},
        // One tile set in the game's own numbering: the GID as written.
        {"game numbering",
         R"(<tileset firstgid="1" name="tiles" tilewidth="50" tileheight="50" tilecount="60"/>)",
         "28,47,33",
         {28, 47, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelMapBoard r = read(c.tilesets, c.candies);
        EXPECT_TRUE(r.ok()) << (r.problems.empty() ? "" : r.problems[0]);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r.board.candy[static_cast<std::size_t>(x)][0], c.gids[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(LevelMapReader, FaultsAreNamedAndTheBoardStaysPlayable) {
    const struct {
        const char* what;
        std::string tilesets;
        std::string candies;
        std::string title;
        const char* problem;
    } cases[] = {
        {"tile past the sheet", kBoardSet + candySet(2), "0,27,0", "1,1,1", "unknown candy GID 27 at (1, 0)"},
        {"unknown kind", kBoardSet + candySet(2, kindTile(0, "pink")), "0,0,2", "1,1,1",
         "unknown candy kind \"pink\" at (2, 0)"},
        {"board tile as candy", kBoardSet + candySet(2), "1,0,0", "1,1,1", "unknown candy GID 1 at (0, 0)"},
        {"candy on a hole", kBoardSet + candySet(2), "0,3,0", "1,0,1", "candy GID 29 on a hole at (1, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelMapBoard r = read(c.tilesets, c.candies, c.title);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
        EXPECT_TRUE(r.read);
        for (const auto& column : r.board.candy) EXPECT_TRUE(column[0] == 0 || column[0] >= 28);
    }
}

TEST(LevelMapReader, GeometryAndRandomCandiesFollowTheShape) {
    LevelMapBoard r = read(kBoardSet + candySet(2), "2,0,0", "1,0,1");
    EXPECT_EQ(r.geometry.width, 3);
    EXPECT_EQ(r.geometry.height, 1);
    EXPECT_EQ(r.geometry.originX, (480 - 150) / 2);
    long next = 0;
    const kelvo::board::Board filled = kelvo::board::withRandomCandies(r.board, [&] { return next++; });
    EXPECT_EQ(filled.candy[0][0], 28);  // pre-placed
    EXPECT_EQ(filled.candy[1][0], 0);   // hole
    EXPECT_EQ(filled.candy[2][0], 29);  // the first random draw
    EXPECT_EQ(next, 1);
}

// The board a map gives in the game: holes, random candies drawn row by row, pre-placed ones, the 9 x 9 limit.
TEST(LevelMapReader, LayersHolesUnknownGidsAndLimits) {
    // A map in the game's own numbering (one tile set from GID 1), `w` x `h`, with the layers given as csv.
    auto mapOf = [](int w, int h, const std::string& title, const std::string& candy) {
        const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        std::string doc = "<map orientation=\"orthogonal\" " + size +
                          R"( tilewidth="50" tileheight="50"><tileset firstgid="1" name="tiles" tilewidth="50")"
                          R"( tileheight="50" tilecount="100"/><layer name="title" )" +
                          size + "><data encoding=\"csv\">" + title + "</data></layer>";
        if (!candy.empty()) {
            doc += "<layer name=\"candy\" " + size + "><data encoding=\"csv\">" + candy + "</data></layer>";
        }
        std::string error;
        const auto map = sprig::TmxMap::parse(doc + "</map>", error);
        EXPECT_TRUE(map) << error;
        return map ? readLevelMap(*map, 29) : LevelMapBoard{};
    };
    auto replay = [](std::vector<long> values) {
        return [values, i = std::size_t{0}]() mutable { return i < values.size() ? values[i++] : 0L; };
    };

    // No candy layer: random plain candies row by row, holes stay empty.
    LevelMapBoard r = mapOf(3, 2, "1,0,1,1,1,1", "");
    EXPECT_TRUE(r.ok());
    kelvo::board::Board b = kelvo::board::withRandomCandies(r.board, replay({0, 1, 2, 3, 4}));
    EXPECT_EQ(b.candy[0][0], 29);
    EXPECT_EQ(b.candy[1][0], 0);
    EXPECT_EQ(b.cell[1][0], 0);
    EXPECT_EQ(b.candy[2][0], 30);
    EXPECT_EQ(b.candy[0][1], 31);
    EXPECT_EQ(b.candy[2][1], 33);
    EXPECT_EQ(b.cell[3][0], 0);  // beyond the map

    // Candy layer: pre-placed colour bomb, unknown GID replaced, GIDs on holes ignored (and named).
    r = mapOf(3, 2, "1,0,1,1,1,1", "28,47,47,99,0,0");
    b = kelvo::board::withRandomCandies(r.board, replay({5, 5}));
    EXPECT_EQ(b.candy[0][0], 28);
    EXPECT_EQ(b.candy[1][0], 0);
    EXPECT_EQ(b.candy[2][0], 47);
    EXPECT_EQ(b.candy[0][1], 34);
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_NE(r.problems[0].find("candy GID 47 on a hole at (1, 0)"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[1].find("unknown candy GID 99 at (0, 1)"), std::string::npos) << r.problems[1];

    // Oversized map: only 9 x 9 read, with a problem.
    std::string full;
    for (int i = 0; i < 12 * 10; ++i) full += i ? ",1" : "1";
    r = mapOf(12, 10, full, "");
    EXPECT_EQ(r.board.cell[8][8], 1);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("larger than 9x9"), std::string::npos);
}

}  // namespace
