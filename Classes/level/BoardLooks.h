// BoardLooks: how the board's happenings look and sound: each particle effect's file, scale, emitting time and
// place on its cell, and the sound of each happening. Restyling the board means editing this table, not its rules.
#pragma once

#include <optional>
#include <string_view>

namespace kelvo::looks {

// Where on a cell an effect sits.
enum class EffectPlace { Centre, Top };

struct EffectLook {
    std::string_view file;  // a resource path held in static storage
    float scale = 1;
    float duration = 0;  // seconds the effect emits
    EffectPlace place = EffectPlace::Centre;
};

// On both cells of a swap, carried out or played back.
EffectLook swapEffect();
// Above a cell whose candy is cleared, with its score picture.
EffectLook starBurst();
// The burst of a cleared candy of this GID for its cause (a run or cut, a line, a bomb, the colour bomb); none for
// a candy a line sweeps away, or one of no known colour.
std::optional<EffectLook> clearEffect(int gid, int firstGid, int cause);
// The streak of a line candy going off: kind 1 across, 2 down; variant 0-5.
EffectLook lineEffect(int kind, int variant);

// Sound effects, by the number the sound helper plays.
inline constexpr int kSoundButton = 1;      // an item button taken
inline constexpr int kSoundSwapMatch = 2;   // a swap that makes a match
inline constexpr int kSoundSwapBack = 3;    // a swap played back
inline constexpr int kSoundCascadeRun = 8;  // the cascade clears a match
inline constexpr int kSoundSpecial = 9;     // a bomb's blast or the colour bomb going off

}  // namespace kelvo::looks
