// A toy level for the simulator's own tests: four swaps whose points follow from the move number, a turn that
// keeps the board busy 1.44 s, and levels that stick on purpose.
#pragma once

#include <algorithm>

#include "SimGame.h"

namespace kelvo::sim::test {

// Level 2 never comes to rest after its first swap; level 3 offers no swap and no reshuffle after its second.
constexpr int kBusyForeverLevel = 2;
constexpr int kNoMoveLevel = 3;

// Points of swap i (0..3) at move k of a game seeded with seed.
inline int fakeGain(std::uint32_t seed, int k, int i) {
    return static_cast<int>((seed * 7u + k * 13u + i * 5u) % 7u) * 60;
}

class FakeGame : public SimGame {
public:
    FakeGame(int level, std::uint32_t seed) : level_(level), seed_(seed), moves_(5 + level % 4) {}
    std::unique_ptr<SimGame> clone() const override { return std::make_unique<FakeGame>(*this); }
    double time() const override { return time_; }
    int score() const override { return score_; }
    int movesLeft() const override { return moves_; }
    int cells() const override { return 81; }
    bool over() const override { return moves_ == 0 && free(); }
    bool free() const override { return time_ >= busyUntil_; }
    int reshuffles() const override { return 0; }
    int hints() const override { return 0; }
    std::vector<Swap> legalSwaps() const override {
        if (level_ == kNoMoveLevel && made_ >= 2) return {};
        return {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{0, 1}, {1, 1}}, {{1, 1}, {2, 1}}};
    }
    std::optional<Swap> hintSwap() const override {
        return legalSwaps().empty() ? std::nullopt : std::optional(legalSwaps()[3]);
    }
    std::array<float, 2> cellCentre(TilePostion c) const override {
        return {40.0f + 50.0f * static_cast<float>(c.x), 600.0f - 50.0f * static_cast<float>(c.y)};
    }
    void swap(const Swap& s) override {
        const auto all = legalSwaps();
        for (int i = 0; i < 4; ++i)
            if (all[static_cast<std::size_t>(i)] == s) score_ += fakeGain(seed_, made_, i);
        ++made_;
        --moves_;
        busyUntil_ = level_ == kBusyForeverLevel ? 1e300 : time_ + 1.44;
    }
    // The gains stand for the refills: a reseeded copy's come from its own seed.
    void reseed(std::uint32_t seed) override { seed_ = seed; }
    void advance(double t) override { time_ = t; }
    void settle(double most) override {
        if (!free()) time_ = std::min(busyUntil_, time_ + most);
    }

private:
    int level_;
    std::uint32_t seed_;
    int moves_;
    int made_ = 0;
    int score_ = 0;
    double time_ = 0;
    double busyUntil_ = 0;
};

inline GameFactory fakeFactory() {
    return [](int level, std::uint32_t seed) { return std::make_unique<FakeGame>(level, seed); };
}

}  // namespace kelvo::sim::test
