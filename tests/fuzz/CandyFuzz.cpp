// Fuzz target: candy identity, a whole map document through the level layer's map reader (the board, each candy
// by its tile's kind, its place in the candy sheet or its GID); what it gives must be a board the game can play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/BoardRules.h"
#include "level/LevelMapReader.h"
#include "sprig/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kFirstGid = 29;
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    const auto tilesets = [](const std::string&, std::string&) -> std::optional<std::string> {
        return std::string(R"(<tileset name="candy" tilewidth="50" tileheight="50" tilecount="25" columns="25">)"
                           R"(<tile id="3"><properties><property name="kind" value="green bomb"/></properties></tile>)"
                           R"(</tileset>)");
    };
    std::string error;
    const std::optional<sprig::TmxMap> map = sprig::TmxMap::parse(doc, error, tilesets);
    if (!map) return 0;
    const kelvo::LevelMapBoard read = kelvo::readLevelMap(*map, kFirstGid);
    int playable = 0;
    for (int x = 0; x < kelvo::board::kSize; ++x) {
        for (int y = 0; y < kelvo::board::kSize; ++y) {
            const int cell = read.board.cell[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            const int candy = read.board.candy[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (cell != 0 && cell != 1) std::abort();
            playable += cell;
            // A candy only on a playable cell, and only one the board knows.
            if (candy != 0 && (cell == 0 || !kelvo::board::isKnownCandyGid(candy, kFirstGid))) std::abort();
        }
    }
    if (read.read && playable != read.playable) std::abort();
    return 0;
}
