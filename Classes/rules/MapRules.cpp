// The level map's plain rules: icon table, tiles, focus, clamping, scrolling, digit placement.
#include "rules/MapRules.h"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

// Places the level map: where icons, tiles and digits go, which level is in view and how far the
// map is shifted. An offset is zero at the map's near edge and grows negative towards the far one.
// focusLevel picks a level, focusOffset turns its table entry into an offset, and clampOffset
// bounds that as well as each drag. MapScroll starts from reset, then takes began, moved and ended
// for a drag, and only ended stores the new offset.
constexpr std::array<LevelIcon, kLevelCount> kIcons{{
    {1, 215, 207},  {1, 320, 222},  {1, 437, 234},  {1, 656, 278},   {1, 759, 309},   {1, 867, 356},   {1, 914, 427},
    {1, 885, 502},  {1, 798, 541},  {1, 689, 557},  {1, 569, 562},   {1, 451, 557},   {1, 316, 573},   {1, 215, 622},
    {1, 155, 710},  {1, 172, 788},  {1, 256, 842},  {1, 353, 864},   {1, 468, 859},   {1, 575, 840},   {1, 684, 821},
    {1, 795, 818},  {1, 913, 828},  {1, 1037, 864}, {1, 1073, 940},  {1, 1054, 1021}, {1, 972, 1063},  {1, 876, 1087},
    {1, 762, 1098}, {1, 651, 1096}, {1, 520, 1101}, {1, 386, 1117},  {1, 286, 1183},  {1, 341, 1249},  {1, 368, 1338},
    {1, 397, 1410}, {1, 522, 1428}, {1, 656, 1434}, {1, 773, 1436},  {1, 889, 1427},  {1, 1001, 1476}, {1, 1014, 1563},
    {1, 946, 1629}, {1, 848, 1658}, {1, 676, 1652}, {1, 559, 1653},  {1, 445, 1662},  {1, 334, 1685},  {1, 261, 1761},
    {1, 285, 1843}, {1, 400, 1886}, {1, 526, 1860}, {1, 635, 1845},  {1, 738, 1846},  {1, 848, 1911},  {1, 833, 1998},
    {1, 762, 2056}, {1, 677, 2104}, {1, 705, 2170}, {1, 582, 2195},  {1, 491, 2219},  {1, 392, 2267},  {1, 277, 2281},
    {1, 169, 2320}, {1, 148, 2412}, {1, 194, 2494}, {1, 406, 2518},  {1, 523, 2500},  {1, 659, 2484},  {1, 788, 2470},
    {1, 922, 2475}, {1, 998, 2527}, {1, 976, 2598}, {1, 882, 2647},  {1, 763, 2656},  {1, 649, 2660},  {1, 572, 2717},
    {1, 648, 2778}, {1, 760, 2793}, {1, 867, 2836}, {1, 939, 2897},  {1, 988, 2980},  {1, 972, 3149},  {1, 859, 3173},
    {1, 745, 3165}, {1, 628, 3130}, {1, 520, 3077}, {1, 283, 3218},  {1, 365, 3287},  {1, 465, 3342},  {1, 580, 3375},
    {1, 715, 3392}, {1, 845, 3404}, {1, 962, 3419}, {1, 1073, 3566}, {1, 1000, 3651}, {1, 903, 3694},  {1, 624, 3726},
    {1, 502, 3717}, {1, 388, 3681},
}};

}  // namespace

const LevelIcon& levelIcon(int level) {
    // Entry 0 is level 1; a number outside the table gets the nearest end's icon.
    return kIcons[static_cast<std::size_t>(std::clamp(level, 1, kLevelCount) - 1)];
}

std::string mapTileName(int k) { return "images/map_" + std::to_string(k) + ".jpg"; }
// Tiles count from 1, row by row, three to a row: tile 5 gives column 1 and row 1, so it sits at
// 400, 400.
float mapTileX(int k) { return 400.f * static_cast<float>((k - 1) % 3); }
float mapTileY(int k) { return 400.f * static_cast<float>((k - 1) / 3); }

// The level after the last finished one is open too: 0 finished gives 1, 5 gives 6, and finishing
// the last level adds none.
int unlockedCount(int finishedLevel) { return std::clamp(finishedLevel, 0, kLevelCount - 1) + 1; }
int focusLevel(int curLevel, int unlocked) {
    // A current level past the end means no particular level, so the newest unlocked one is
    // focused; otherwise it is the level after curLevel, 4 giving 5.
    if (curLevel > kLevelCount) return std::clamp(unlocked, 1, kLevelCount);
    return std::clamp(curLevel, 0, kLevelCount - 1) + 1;
}

MapOffset focusOffset(int level, float sx, float sy, float visibleW, float visibleH, MapMargins margins) {
    const LevelIcon& icon = levelIcon(level);
    // The integer parts of the entry's position, as the rule is stated on whole design points.
    const float cx = static_cast<float>(static_cast<int>(icon.x));
    const float cy = static_cast<float>(static_cast<int>(icon.y));
    MapOffset o;
    // An icon within half a screen of an edge pins the map to that edge. Otherwise it is brought
    // to design point 240, 400: the icon at 451, 557 gives -211, -157 at scale 1.
    if (cx * sx < visibleW / 2)
        o.x = 0;
    else if ((kMapWidth - cx) * sx < visibleW / 2)
        o.x = -kMapTravelX * sx;
    else
        o.x = (240.f - cx) * sx;
    if (cy * sy < visibleH / 2)
        o.y = 0;
    else if ((kMapHeight - cy) * sy < visibleH / 2)
        o.y = -kMapTravelY * sy;
    else
        o.y = (400.f - cy) * sy;
    // The centring uses fixed design points rather than the visible size, so the result is still
    // bounded by the margins.
    return clampOffset(o, sx, sy, margins);
}

namespace {

// `v` kept in [low, high]; the middle of the two when the range is empty (a screen wider than the whole map).
float keptBetween(float v, float low, float high) { return low <= high ? std::clamp(v, low, high) : (low + high) / 2; }

}  // namespace

MapOffset clampOffset(MapOffset o, float sx, float sy, MapMargins margins) {
    // The low end shows the map's far edge and the high end its near edge, each shifted by the
    // margin on that side.
    o.x = keptBetween(o.x, -kMapTravelX * sx + margins.right, -margins.left);
    o.y = keptBetween(o.y, -kMapTravelY * sy + margins.above, -margins.below);
    return o;
}

void MapScroll::reset(MapOffset offset, float sx, float sy, MapMargins margins) {
    // Drops any drag under way. The offset is stored as given, not clamped; the scales and margins
    // are kept for follow() to use.
    state_ = Idle;
    offset_ = offset;
    sx_ = sx;
    sy_ = sy;
    margins_ = margins;
}

bool MapScroll::began(float x, float y) {
    if (state_ != Idle) return false;  // a second finger
    startX_ = x;
    startY_ = y;
    state_ = Tracking;
    return true;
}

MapOffset MapScroll::follow(float x, float y) const {
    // Measured from the drag's start and the offset stored then, not from the last move, so
    // repeated moves build up no error.
    return clampOffset({offset_.x + (x - startX_), offset_.y + (y - startY_)}, sx_, sy_, margins_);
}

MapOffset MapScroll::moved(float x, float y, bool* unexpected) {
    // The flag is optional and only reports a move outside a drag; the offset is worked out either
    // way.
    if (unexpected) *unexpected = state_ != Tracking;
    return follow(x, y);
}

MapOffset MapScroll::ended(float x, float y, bool* unexpected) {
    if (unexpected) *unexpected = state_ != Tracking;
    // Storing the clamped offset makes the next drag start from what is shown, without any
    // overshoot past the edge.
    offset_ = follow(x, y);
    state_ = Idle;
    return offset_;
}

std::vector<float> iconDigitOffsets(int digitCount) {
    // Digits stand 16 apart, centred on the icon; counts above three get three places, and those
    // below two get one.
    if (digitCount >= 3) return {-16.f, 0.f, 16.f};
    if (digitCount == 2) return {-8.f, 8.f};
    return {0.f};
}

// Out-of-range values take the nearest end, so the index stays within ten digits here and four
// star pictures below.
int stripDigit(int n) { return std::clamp(n, 0, 9); }
int starPictureIndex(int stars) { return std::clamp(stars, 0, 3); }

}  // namespace kelvo
