// BoardLooks: the table of the board's particle effects.
#include "level/BoardLooks.h"

#include "board/BoardCells.h"

#include <array>
#include <cstddef>

namespace kelvo::looks {
namespace {

using Files = std::array<std::string_view, board::kColours>;

// The index is the candy's colour, its offset from the first plain GID, so the files must stay in
// colour order. Files takes its length from board::kColours: a list left shorter than that still
// compiles and ends in empty paths.
constexpr Files kNormalClean = {"effects/candy_clean_normal_0.plist", "effects/candy_clean_normal_1.plist",
                                "effects/candy_clean_normal_2.plist", "effects/candy_clean_normal_3.plist",
                                "effects/candy_clean_normal_4.plist", "effects/candy_clean_normal_5.plist"};
constexpr Files kBombClean = {"effects/candy_clean_singlebomb_0.plist", "effects/candy_clean_singlebomb_1.plist",
                              "effects/candy_clean_singlebomb_2.plist", "effects/candy_clean_singlebomb_3.plist",
                              "effects/candy_clean_singlebomb_4.plist", "effects/candy_clean_singlebomb_5.plist"};
constexpr Files kColourBombClean = {"effects/candy_clean_allbomb_0.plist", "effects/candy_clean_allbomb_1.plist",
                                    "effects/candy_clean_allbomb_2.plist", "effects/candy_clean_allbomb_3.plist",
                                    "effects/candy_clean_allbomb_4.plist", "effects/candy_clean_allbomb_5.plist"};
// The line streaks are picked by variant, not by colour, so their length is a plain 6. The range
// check in lineEffect repeats that 6 and has to change with it.
constexpr std::array<std::string_view, 6> kXLine = {
    "effects/candy_clean_xLine_0.plist", "effects/candy_clean_xLine_1.plist", "effects/candy_clean_xLine_2.plist",
    "effects/candy_clean_xLine_3.plist", "effects/candy_clean_xLine_4.plist", "effects/candy_clean_xLine_5.plist"};
constexpr std::array<std::string_view, 6> kYLine = {
    "effects/candy_clean_yLine_0.plist", "effects/candy_clean_yLine_1.plist", "effects/candy_clean_yLine_2.plist",
    "effects/candy_clean_yLine_3.plist", "effects/candy_clean_yLine_4.plist", "effects/candy_clean_yLine_5.plist"};

// The cast checks nothing: a negative value would become a huge index, so callers bring the value
// into range first.
std::size_t ix(int v) { return static_cast<std::size_t>(v); }

}  // namespace

EffectLook swapEffect() { return {"effects/jiaohuan.plist", 1.0f, 0.5f}; }

EffectLook starBurst() { return {"effects/huoquxingxing.plist", 0.5f, 0.1f, EffectPlace::Top}; }

// With firstGid 29, a base GID of 31 is colour 2, and the cause CandyTile_Normal then gives
// candy_clean_normal_2.plist.
std::optional<EffectLook> clearEffect(int gid, int firstGid, int cause) {
    const int base = board::candySingleGid(gid, firstGid);
    // Tested before the subtraction, since the colour bomb is looked up by its own GID and not by
    // a colour; the cause makes no difference to it.
    if (base == board::kColourBomb) {
        return EffectLook{kNormalClean[0], 0.8f, 0.18f};  // the colour bomb itself bursts like a plain candy
    }
    const int colour = base - firstGid;
    if (colour < 0 || colour >= board::kColours) {
        return std::nullopt;
    }
    switch (cause) {
    case CandyTile_Normal:
        return EffectLook{kNormalClean[ix(colour)], 0.8f, 0.18f};
    case CandyTile_SingleBomb:
        return EffectLook{kBombClean[ix(colour)], 0.5f, 0.01f};
    case CandyTile_AllBomb:
        return EffectLook{kColourBombClean[ix(colour)], 1.0f, 0.3f};
    default:
        return std::nullopt;  // a line's own streak shows where it sweeps
    }
}

EffectLook lineEffect(int kind, int variant) {
    // A variant outside 0-5, such as -1 or 6, falls back to streak 0 instead of reading past the
    // array.
    const std::size_t v = ix(variant >= 0 && variant < 6 ? variant : 0);
    // Any kind other than CandyTile_XLine gets the yLine streak; BoardView::apply calls this for
    // the two line kinds alone.
    return {kind == CandyTile_XLine ? kXLine[v] : kYLine[v], 1.0f, 0.15f};
}

}  // namespace kelvo::looks
