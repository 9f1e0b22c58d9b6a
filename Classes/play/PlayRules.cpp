// Engine-free rules of level play: stars and outcome, star bar and markers, digit layout.
#include "play/PlayRules.h"

#include <algorithm>
#include <cstdint>

namespace kelvo::playrules {

int starsForScore(int score, int t1, int t2, int t3) {
    if (score >= t3) return 3;
    if (score >= t2) return 2;
    if (score >= t1) return 1;
    return 0;
}

int starBarPercent(int score, int t3) {
    if (t3 <= 0 || score >= t3) return 100;
    if (score <= 0) return 0;
    // 64-bit product: a large score times 100 must not overflow before the division.
    return static_cast<int>(static_cast<std::int64_t>(score) * 100 / t3);
}

float starMarkerX(float sx, int tk, int t3) {
    if (t3 <= 0) return 450.0f * sx;
    return (280.0f * sx) * static_cast<float>(tk) / static_cast<float>(t3) + 170.0f * sx;
}

std::vector<int> levelDigits(int level) {
    const int n = std::clamp(level, 0, 999);
    const int hundreds = n / 100;
    const int tens = (n % 100) / 10;
    const int units = n % 10;
    if (hundreds > 0) return {hundreds, tens, units};
    if (tens > 0) return {tens, units};
    return {units};
}

std::vector<float> digitXs(int count, float centre) {
    std::vector<float> xs;
    if (count <= 0) return xs;
    const float first = centre - 15.0f * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) xs.push_back(first + 30.0f * static_cast<float>(i));
    return xs;
}

}  // namespace kelvo::playrules
