// Engine-free rules of level play: stars and outcome, star bar and markers, digit layout.
#pragma once

#include <vector>

namespace kelvo::playrules {

// Stars earned by a final score against the level's three targets: 0 (failed), 1, 2 or 3.
// Each target is an at-least comparison, tested from the highest down.
int starsForScore(int score, int t1, int t2, int t3);

// The star bar's percentage for a score: whole percents of the three-star target (integer division, truncated),
// 100 once the target is reached. A target of 0 or less counts as reached.
int starBarPercent(int score, int t3);

// Design-space x of a star marker for target tk on a bar of 280 design points starting at x 170, in points for the
// horizontal factor sx. A three-star target of 0 or less puts every marker at the bar's end.
float starMarkerX(float sx, int tk, int t3);

// Digits drawn for a level number: hundreds, tens, units, with leading zero digits dropped (7 -> {7}, 42 -> {4, 2},
// 100 -> {1, 0, 0}). The number is clamped to 0..999 so that every digit is a cell of the strip.
std::vector<int> levelDigits(int level);

// Design-space x of each of `count` digits 30 points apart, centred on `centre` (one digit sits at the centre).
std::vector<float> digitXs(int count, float centre);

}  // namespace kelvo::playrules
