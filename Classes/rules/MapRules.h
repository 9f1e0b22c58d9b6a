// The level map's plain rules: the icon table, the tiles, the focus rule, scroll clamping and the scroll
// state machine, digit placement, and the guards that keep stored progress inside the tables.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

constexpr int kLevelCount = 100;
constexpr float kMapWidth = 1200.f;  // design points of the map picture
constexpr float kMapHeight = 4000.f;
constexpr float kMapTravelX = 720.f;   // kMapWidth - 480
constexpr float kMapTravelY = 3200.f;  // kMapHeight - 800
constexpr int kMapTileCount = 30;

struct LevelIcon {
    int mode;
    float x, y;  // centre of the icon in design points of the map picture
};

// Entry of level 1..100; a level outside that range reads the nearest entry.
const LevelIcon& levelIcon(int level);

// Tile k = 1..30: its picture and lower left corner in design points.
std::string mapTileName(int k);
float mapTileX(int k);
float mapTileY(int k);

// Icons shown: 1 .. finished + 1, never beyond the table, always at least level 1.
int unlockedCount(int finishedLevel);
// The level the map is centred on: current + 1, kept inside 1..100. A current level beyond the table (101 or more,
// from a store edited by hand) centres on the last of the `unlocked` icons instead, so an icon is always in view.
int focusLevel(int curLevel, int unlocked = kLevelCount);

struct MapOffset {
    float x = 0, y = 0;
    bool operator==(const MapOffset&) const = default;
};

// How far the screen reaches past the design area on each side, in scene points (a screen of another shape
// than the design, fitted uniformly): the map scrolls so far further that it still covers the whole screen.
struct MapMargins {
    float left = 0, right = 0, below = 0, above = 0;
};

// Where the map lies so that the focus level is centred, stopped at the map's edges.
MapOffset focusOffset(int level, float sx, float sy, float visibleW, float visibleH, MapMargins margins = {});
// Keeps the map covering the screen: x in [-720 sx + right, -left], y in [-3200 sy + above, -below] (a screen
// wider than the whole map is centred on it).
MapOffset clampOffset(MapOffset o, float sx, float sy, MapMargins margins = {});

// One finger drags the map; a second finger is ignored. Cancelling a drag ends it like a lift, so the map
// stays scrollable afterwards.
class MapScroll {
public:
    enum State { Tracking = 0, Idle = 1 };
    void reset(MapOffset offset, float sx, float sy, MapMargins margins = {});
    // A touch begins: true when the map claims it.
    bool began(float x, float y);
    // The claimed touch moves: the position to show. `unexpected` is set when no drag was in progress.
    MapOffset moved(float x, float y, bool* unexpected);
    // The claimed touch lifts (or is cancelled): the offset is stored; the map's position stays.
    MapOffset ended(float x, float y, bool* unexpected);
    State state() const { return state_; }
    MapOffset offset() const { return offset_; }

private:
    MapOffset follow(float x, float y) const;
    State state_ = Idle;
    MapOffset offset_;
    float startX_ = 0, startY_ = 0;
    float sx_ = 1, sy_ = 1;
    MapMargins margins_;
};

// Design x offsets of the digits of a level number on its icon: -16/0/+16, -8/+8 or 0.
std::vector<float> iconDigitOffsets(int digitCount);

// Display guards for a store edited by hand: a digit-strip cell 0..9, a star picture 0..3.
int stripDigit(int n);
int starPictureIndex(int stars);

}  // namespace kelvo
