// Benchmark of the pure step: a random legal swap with its whole cascade on a full 9 x 9, six-colour board.
#include "BoardRules.h"
#include "GoalReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace kelvo;
using namespace kelvo::board;

// The 48-bit linear congruential generator behind lrand48, as a value so that each run owns its sequence.
struct Rand48 {
    std::uint64_t state = 0x330E;
    explicit Rand48(long seed) : state((static_cast<std::uint64_t>(seed) << 16 | 0x330E) & kMask) {}
    long next()
    {
        state = (0x5DEECE66DULL * state + 0xB) & kMask;
        return static_cast<long>(state >> 17);
    }
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;
};

// One level's board played the way the level layer plays it: the same rules in the same order on the same
// step timeline (multiples of the step time T), the same random draws, decorative ones included, and no
// sprites. Chains started by bombs run beside the swap's chain, as on screen.
class RulesTurn {
public:
    explicit RulesTurn(long seed) : _rng(seed)
    {
        _board = fullRandomBoard(29, random());
        startChain(1, Step::CheckAll);
        runToRest();
    }

    // The swaps the level layer accepts: both cells hold a candy and the swap makes a match at one of them,
    // or one of them is the colour bomb.
    void legalSwaps(std::vector<std::pair<TilePostion, TilePostion>>& out) const
    {
        out.clear();
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                if (x + 1 < kSize && isValidSwap({x, y}, {x + 1, y})) {
                    out.push_back({{x, y}, {x + 1, y}});
                }
                if (y + 1 < kSize && isValidSwap({x, y}, {x, y + 1})) {
                    out.push_back({{x, y}, {x, y + 1}});
                }
            }
        }
    }

    // A random legal swap and its cascade until the board is at rest; a board left without a move is
    // reshuffled as the one-second check does. Returns false when no swap was legal (then it reshuffles).
    bool playRandomMove()
    {
        legalSwaps(_swaps);
        if (_swaps.empty()) {
            reshuffle();
            return false;
        }
        const auto [a, b] = _swaps[static_cast<std::size_t>(_rng.next() % static_cast<long>(_swaps.size()))];
        swap(a, b);
        runToRest();
        if (!checkAllTileCanMove(_board)) {
            reshuffle();
        }
        return true;
    }

    long score() const { return _score; }
    const Board& board() const { return _board; }

private:
    enum class Step { CleanTile, Reorganize, CheckAll, EndChain, BombFirst, BombSecond, ColourSweep };
    struct Timed {
        int tick;  // due time in steps of T
        int order;
        Step step;
        TilePostion cell;
        int target;
    };

    RandomSource random()
    {
        return [this] { return _rng.next(); };
    }

    bool isValidSwap(TilePostion a, TilePostion b) const
    {
        const int ga = _board.at(a);
        const int gb = _board.at(b);
        if (ga == kHole || ga == kEmpty || gb == kHole || gb == kEmpty) {
            return false;
        }
        Grid trial = _board.candy;
        std::swap(trial[static_cast<std::size_t>(a.x)][static_cast<std::size_t>(a.y)],
                  trial[static_cast<std::size_t>(b.x)][static_cast<std::size_t>(b.y)]);
        return checkIsCanMove(a, trial) || checkIsCanMove(b, trial) || ga == kColourBomb || gb == kColourBomb;
    }

    void at(int tick, Step step, TilePostion cell = {}, int target = 0)
    {
        _steps.push_back({tick, _order++, step, cell, target});
    }

    void startChain(int delay, Step first)
    {
        ++_chains;
        at(_now + delay, first);
    }

    void swap(TilePostion a, TilePostion b)
    {
        const int ga = _board.at(a);
        const int gb = _board.at(b);
        _board.at(a) = gb;
        _board.at(b) = ga;
        if (ga == kColourBomb) {
            _colourBombCell = b;
            cleanSpecial(a, CandyTile_AllBomb);
        } else if (gb == kColourBomb) {
            _colourBombCell = a;
            cleanSpecial(b, CandyTile_AllBomb);
        } else {
            ++_chains;
            at(_now + 1, Step::CleanTile, a);
            at(_now + 2, Step::CleanTile, b);
            at(_now + 4, Step::Reorganize);
            at(_now + 5, Step::CheckAll);
        }
    }

    void runToRest()
    {
        while (!_steps.empty()) {
            const auto next = std::min_element(_steps.begin(), _steps.end(), [](const Timed& l, const Timed& r) {
                return l.tick != r.tick ? l.tick < r.tick : l.order < r.order;
            });
            const Timed step = *next;
            _steps.erase(next);
            _now = step.tick;
            run(step);
        }
    }

    void run(const Timed& s)
    {
        switch (s.step) {
        case Step::CleanTile: cleanTile(s.cell); break;
        case Step::Reorganize: reorganize(); break;
        case Step::CheckAll:
            if (const std::optional<TilePostion> c = findCleanTile(_board)) {
                at(_now + 1, Step::CleanTile, *c);
                at(_now + 3, Step::Reorganize);
                at(_now + 4, Step::CheckAll);
            } else {
                at(_now + 1, Step::EndChain);
            }
            break;
        case Step::EndChain: --_chains; break;
        case Step::BombFirst:
            for (TilePostion c : singleBombFirstBlast(s.cell)) {
                if (isRemovableBySpecial(_board, c)) {
                    cleanOne(c);
                }
            }
            break;
        case Step::BombSecond:
            for (TilePostion c : singleBombSecondBlast(s.cell)) {
                if (isRemovableBySpecial(_board, c)) {
                    cleanOne(c);
                }
            }
            break;
        case Step::ColourSweep:
            for (TilePostion c : colourBombSweep(_board, s.target, _colourBombCell)) {
                cleanOne(c);
            }
            break;
        }
    }

    // Removes one candy: its score and the score picture's draw.
    void cleanOne(TilePostion c)
    {
        const int v = _board.at(c);
        if (v == kHole || v == kEmpty) {
            return;  // no sprite there: nothing to remove
        }
        _score += kCellScore;
        benchmark::DoNotOptimize(_rng.next() % 4);
        _board.at(c) = kEmpty;
    }

    void cleanTile(TilePostion p)
    {
        const CleanPlan plan = planCleanTile(_board, p);
        for (TilePostion c : plan.removed) {
            cleanOne(c);
        }
        for (TilePostion c : plan.xLines) {
            cleanSpecial(c, CandyTile_XLine);
        }
        for (TilePostion c : plan.yLines) {
            cleanSpecial(c, CandyTile_YLine);
        }
        for (TilePostion c : plan.bombs) {
            cleanSpecial(c, CandyTile_SingleBomb);
        }
        if (plan.newGid != 0 && (_board.at(p) == kEmpty || _board.at(p) == kHole)) {
            _board.at(p) = plan.newGid;
        }
    }

    void cleanSpecial(TilePostion p, int kind)
    {
        switch (kind) {
        case CandyTile_XLine:
        case CandyTile_YLine:
            benchmark::DoNotOptimize(_rng.next() % 6);  // the sweep effect's variant
            for (TilePostion c : lineSweep(_board, p, kind)) {
                cleanOne(c);
            }
            break;
        case CandyTile_SingleBomb:
            ++_chains;
            at(_now + 1, Step::BombFirst, p);
            at(_now + 3, Step::Reorganize);
            at(_now + 4, Step::BombSecond, {p.x, p.y + 2});
            at(_now + 6, Step::Reorganize);
            at(_now + 7, Step::CheckAll);
            break;
        case CandyTile_AllBomb:
            ++_chains;
            at(_now + 1, Step::ColourSweep, {}, candySingleGid(_board.at(p), _board.firstGid));
            at(_now + 3, Step::Reorganize);
            at(_now + 4, Step::CheckAll);
            break;
        default: break;
        }
    }

    void reorganize()
    {
        fall(_board);
        for (TilePostion c : refillOrder(_board)) {
            _board.at(c) = randomCandyGid(_board.firstGid, random());
        }
    }

    void reshuffle()
    {
        const std::array<int, 5> counts = specialCounts(_board);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (_board.playable({x, y})) {
                    _board.at({x, y}) = randomCandyGid(_board.firstGid, random());
                }
            }
        }
        for (int kind = CandyTile_XLine; kind <= CandyTile_AllBomb; ++kind) {
            for (int i = 0; i < counts[static_cast<std::size_t>(kind)]; ++i) {
                if (const std::optional<TilePostion> c = pickPlainCell(_board, random())) {
                    if (const std::optional<int> gid = specialGid(_board.at(*c), kind)) {
                        _board.at(*c) = *gid;
                    }
                }
            }
        }
        startChain(1, Step::CheckAll);
        runToRest();
    }

    Rand48 _rng;
    Board _board;
    std::vector<Timed> _steps;
    std::vector<std::pair<TilePostion, TilePostion>> _swaps;
    TilePostion _colourBombCell;
    int _now = 0;
    int _order = 0;
    int _chains = 0;
    long _score = 0;
};

void BM_RulesStep(benchmark::State& state)
{
    RulesTurn turn(20260305);
    std::int64_t moves = 0;
    for (auto _ : state) {
        moves += turn.playRandomMove() ? 1 : 0;
    }
    benchmark::DoNotOptimize(turn.score());
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RulesStep)->Unit(benchmark::kMicrosecond);

const bool kGoal = kelvo::bench::addGoal({"BM_RulesStep", "moves/s", 110000, true});

} // namespace

// `rules_bench --moves=N` plays N moves outside the benchmark loop and prints the score, for instruction
// counts per move under callgrind; any other arguments go to Google Benchmark.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--moves=", 8) == 0) {
        char* end = nullptr;
        const long n = std::strtol(argv[1] + 8, &end, 10);
        if (end == argv[1] + 8 || *end != '\0' || n < 0 || n > 100'000'000) {
            std::fprintf(stderr, "rules_bench: --moves takes a count from 0 to 100000000\n");
            return 2;
        }
        RulesTurn turn(20260305);
        for (long i = 0; i < n; ++i) {
            turn.playRandomMove();
        }
        // The digest of the final board lets two builds of the rules be compared for identical play.
        std::uint64_t digest = 1469598103934665603ULL;
        for (const auto& column : turn.board().candy) {
            for (int v : column) {
                digest = (digest ^ static_cast<std::uint32_t>(v)) * 1099511628211ULL;
            }
        }
        std::printf("%ld moves, score %ld, board digest %016llx\n", n, turn.score(),
                    static_cast<unsigned long long>(digest));
        return 0;
    }
    return kelvo::bench::runBenchmarks(argc, argv);
}
