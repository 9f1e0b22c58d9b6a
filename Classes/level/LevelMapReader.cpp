// LevelMapReader: candy identity from the map's tile sets, the board's shape and every check a map must pass.
#include "level/LevelMapReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace kelvo {
namespace {

using board::kSize;

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

std::string at(int x, int y) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The game GID a "kind" property names: "colour bomb", or a colour optionally followed by "horizontal line",
// "vertical line" or "bomb".
std::optional<int> gidOfKind(std::string_view kind, int firstGid) {
    if (kind == "colour bomb") {
        return board::kColourBomb;
    }
    static constexpr std::array<std::string_view, board::kColours> kColourNames = {"red",   "orange", "yellow",
                                                                                   "green", "blue",   "purple"};
    static constexpr std::array<std::string_view, 4> kKindNames = {"", " horizontal line", " vertical line", " bomb"};
    for (int c = 0; c < board::kColours; ++c) {
        const std::string_view colour = kColourNames[ix(c)];
        if (kind.substr(0, colour.size()) != colour) {
            continue;
        }
        const std::string_view rest = kind.substr(colour.size());
        for (int k = 0; k < 4; ++k) {
            if (rest == kKindNames[ix(k)]) {
                return firstGid + c + board::kColours * k;
            }
        }
    }
    return std::nullopt;
}

// The game GID of a candy layer cell (GID non-zero), or a problem saying why it is not a candy.
std::optional<int> candyGid(const sprig::TmxMap& map, std::uint32_t gid, int firstGid, std::string& why) {
    const sprig::TmxTileset* set = map.tilesetForGid(gid);
    const std::uint32_t local = set ? gid - set->firstGid : 0;
    std::optional<int> game;
    if (const std::string* kind = set ? set->tileProperty(local, "kind") : nullptr) {
        game = gidOfKind(*kind, firstGid);
        if (!game) {
            why = "unknown candy kind \"" + *kind + "\"";
            return std::nullopt;
        }
        return game;
    }
    if (set && set->name == "candy") {
        // The candy sheet: the colour bomb, then the plain candies and their specials from the first candy GID on.
        game = local == 0 ? board::kColourBomb : firstGid - 1 + static_cast<int>(std::min<std::uint32_t>(local, 1000));
    } else {
        game = static_cast<int>(std::min<std::uint32_t>(gid, 1u << 20));
    }
    if (!board::isKnownCandyGid(*game, firstGid)) {
        why = "unknown candy GID " + std::to_string(gid);
        return std::nullopt;
    }
    return game;
}

// A straight line of three or more colour bombs is a run that clearing never removes.
void checkColourBombLines(LevelMapBoard& r) {
    for (int axis = 0; axis < 2; ++axis) {
        for (int a = 0; a < kSize; ++a) {
            int count = 0;
            for (int b = 0; b <= kSize; ++b) {
                const int x = axis == 0 ? b : a;
                const int y = axis == 0 ? a : b;
                if (b < kSize && r.board.cell[ix(x)][ix(y)] && r.board.candy[ix(x)][ix(y)] == board::kColourBomb) {
                    ++count;
                    continue;
                }
                if (count >= 3) {
                    r.problems.push_back(std::to_string(count) + " colour bombs in a line in " +
                                         (axis == 0 ? "row " : "column ") + std::to_string(a));
                }
                count = 0;
            }
        }
    }
}

// The board is drawn and touched in a rectangle as wide as its widest row and as tall as its tallest column; a
// cell beyond it would be drawn but could never be swapped.
void checkTouchRectangle(LevelMapBoard& r) {
    int minX = kSize, maxX = -1, minY = kSize, maxY = -1;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (r.board.cell[ix(x)][ix(y)]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        r.problems.push_back("the board has no playable cell");
        return;
    }
    const int spanX = maxX - minX + 1;
    const int spanY = maxY - minY + 1;
    if (r.geometry.width != spanX || r.geometry.height != spanY) {
        r.problems.push_back("cells outside the board's touch rectangle: the widest row spans " +
                             std::to_string(r.geometry.width) + " of " + std::to_string(spanX) +
                             " columns, the tallest column " + std::to_string(r.geometry.height) + " of " +
                             std::to_string(spanY) + " rows");
    }
}

}  // namespace

LevelMapBoard readLevelMap(const sprig::TmxMap& map, int firstGid) {
    LevelMapBoard r;
    r.board.firstGid = firstGid;
    const sprig::TmxLayer* title = map.layer("title");
    if (title == nullptr) {
        r.problems.push_back("no \"title\" layer");
        return r;
    }
    r.read = true;
    r.width = title->width();
    r.height = title->height();
    if (r.width > kSize || r.height > kSize) {
        r.problems.push_back("\"title\" is " + size(r.width, r.height) +
                             ", larger than 9x9: only the top left 9x9 cells are used");
    }
    const sprig::TmxLayer* candy = map.layer("candy");
    r.hasCandyLayer = candy != nullptr;
    if (candy && (candy->width() != r.width || candy->height() != r.height)) {
        r.problems.push_back("\"candy\" is " + size(candy->width(), candy->height()) +
                             ", not the size of \"title\": cells outside it get random candies");
    }
    const int w = std::min(r.width, kSize);
    const int h = std::min(r.height, kSize);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool playable = title->gidAt(x, y) != 0;
            r.board.setCell({x, y}, playable ? 1 : 0);
            playable ? ++r.playable : ++r.holes;
            const std::uint32_t raw = candy ? candy->gidAt(x, y) : 0;
            if (raw == 0) {
                continue;
            }
            std::string why;
            const std::optional<int> gid = candyGid(map, raw, firstGid, why);
            if (!gid) {
                r.problems.push_back(why + at(x, y) + (playable ? ": a random candy is used" : ""));
                continue;
            }
            if (!playable) {
                r.problems.push_back("candy GID " + std::to_string(*gid) + " on a hole" + at(x, y) + ": ignored");
                continue;
            }
            r.board.set({x, y}, *gid);
            if (board::candyTileType(*gid, firstGid) == CandyTile_Normal) {
                ++r.plainPlaced;
            } else {
                ++r.specials;
                r.colourBombs += *gid == board::kColourBomb ? 1 : 0;
            }
        }
    }
    // The geometry depends only on which cells will hold a candy: every playable one.
    board::Board shape = r.board;
    shape.setGrids(shape.cell, shape.cell);
    r.geometry = board::computeGeometry(shape);
    checkColourBombLines(r);
    checkTouchRectangle(r);
    return r;
}

}  // namespace kelvo
