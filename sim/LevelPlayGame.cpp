// The simulator's game over the game's turn step: LevelPlay built from the level's map and table entries, with
// the events off (a bot reads the state, not the animation).
#include "LevelPlayGame.h"

#include <cstdio>
#include <map>
#include <memory>

#include "board/BoardRules.h"
#include "play/LevelPlay.h"
#include "level/LevelMapInput.h"
#include "Policy.h"

namespace kelvo::sim {

namespace {

// The level as the game builds it: its table entries and map, no boosters.
LevelSetup setupFor(int level) {
    LevelSetup setup = tableSetup(level, 0);
    const std::string path = "map/" + std::to_string(level) + ".tmx";
    readLevelMap(path, setup, [&](const std::string& why) {
        std::fprintf(stderr, "kelvo sim: %s: %s\n", path.c_str(), why.c_str());
    });
    return setup;
}

class LevelPlayGame : public SimGame {
public:
    LevelPlayGame(const LevelSetup& setup, std::uint32_t seed) : play_(seeded(setup, seed)) {
        play_.setRecordEvents(false);
        geometry_ = board::computeGeometry(play_.board());
    }
    std::unique_ptr<SimGame> clone() const override { return std::make_unique<LevelPlayGame>(*this); }

    double time() const override { return play_.now(); }
    int score() const override { return play_.score(); }
    int movesLeft() const override { return play_.movesLeft(); }
    int cells() const override {
        int n = 0;
        for (const auto& column : play_.board().cell)
            for (const int c : column) n += c != 0;
        return n;
    }
    bool over() const override { return play_.levelOver(); }
    bool free() const override { return play_.boardFree() && !play_.noMoveNotice(); }
    int reshuffles() const override { return play_.reshuffles(); }
    int hints() const override { return play_.hints(); }

    std::vector<Swap> legalSwaps() const override {
        std::vector<Swap> swaps;
        for (const auto& [a, b] : play_.legalSwaps()) swaps.push_back({a, b});
        return swaps;
    }
    std::optional<Swap> hintSwap() const override {
        const auto hint = play_.hintMove();
        if (!hint) return std::nullopt;
        const TilePostion cells[3] = {(*hint)[0], (*hint)[1], (*hint)[2]};
        return swapForHint(cells);
    }
    std::array<float, 2> cellCentre(TilePostion c) const override {
        const auto corner = board::tilePoint(geometry_, c.x, c.y, 1, 1);
        const float half = board::kCellPoints / 2.0f;
        return {corner[0] + half, corner[1] + half};
    }

    void swap(const Swap& s) override { play_.swap(play_.now(), s.a, s.b); }
    void reseed(std::uint32_t seed) override { play_.reseedRandom(static_cast<long>(seed)); }
    void advance(double t) override { play_.advance(t); }
    void settle(double most) override { play_.settle(most); }
    // The level's own trial, as playTrial plays one on a copy of this game (reseeded, swapped, then run until
    // free, never past the time `most` after the swap): its copy lives on the stack, without the heap, and stops
    // once the board is at rest.
    int trialScore(const Swap& s, std::optional<std::uint32_t> trialSeed, double most) const override {
        const std::optional<long> seed = trialSeed ? std::optional<long>(static_cast<long>(*trialSeed)) : std::nullopt;
        const double now = play_.now();
        return play_.trialScore(s.a, s.b, seed, (now + most) - now);  // runUntilFree's bound, reckoned as it does
    }

private:
    static LevelSetup seeded(LevelSetup setup, std::uint32_t seed) {
        setup.seed = static_cast<long>(seed);
        return setup;
    }

    LevelPlay play_;
    board::Geometry geometry_;
};

}  // namespace

GameFactory levelPlayFactory(const std::vector<int>& levels) {
    auto setups = std::make_shared<std::map<int, LevelSetup>>();
    for (const int level : levels) (*setups)[level] = setupFor(level);
    return [setups](int level, std::uint32_t seed) -> std::unique_ptr<SimGame> {
        const auto it = setups->find(level);
        if (it == setups->end()) return nullptr;
        return std::make_unique<LevelPlayGame>(it->second, seed);
    };
}

}  // namespace kelvo::sim
