// LevelPlay's chains: clearing steps, special candies, falls and refills, the cascade loop, the end-of-level rule,
// the two move checks and the reshuffle; and the loops that run the steps (advance's and settle's).
#include "play/LevelPlay.h"

namespace kelvo {
namespace {

constexpr double T = LevelPlay::kStepTime;
// Steps due within this much of the present run now (game time is a sum of equal frame steps).
constexpr double kStepSlack = StepQueue::kSlack;

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Clearing, specials, falls and the loop

int LevelPlay::randomCandy() {
    return board::randomCandyGid(_board.firstGid, [this] { return draw(); });
}

void LevelPlay::recordPlaced(TilePostion c, int gid, PlacedBecause why) {
    record({.kind = LevelEventKind::Placed, .cell = c, .gid = gid, .value = why});
}

void LevelPlay::recordMoves(int delta) { record({.kind = LevelEventKind::Moves, .value = delta, .total = _moves}); }

void LevelPlay::recordScore(int delta) { record({.kind = LevelEventKind::Score, .value = delta, .total = _score}); }

void LevelPlay::recordCleared(TilePostion c, int gid, int cause, int picture) {
    record({.kind = LevelEventKind::Cleared, .cell = c, .gid = gid, .value = cause, .variant = picture});
}

// The clearing step, the cascade loop and the chain's end are inlined into the loops that run the steps (below):
// a clearing plan on the stack of its own call cost that call a stack guard, and each call its entry and exit.
[[gnu::always_inline]] inline void LevelPlay::cleanTile(TilePostion p) {
    const board::CleanPlan plan = board::planCleanTile(_board, p);
    if (_record) {
        for (TilePostion c : plan.removed) {
            clearOne(c, CandyTile_Normal);
        }
    } else {
        clearQuietly(plan.removed);
    }
    for (TilePostion c : plan.xLines) {
        setOff(c, CandyTile_XLine);
    }
    for (TilePostion c : plan.yLines) {
        setOff(c, CandyTile_YLine);
    }
    for (TilePostion c : plan.bombs) {
        setOff(c, CandyTile_SingleBomb);
    }
    if (plan.newGid != 0 && _board.at(p) == board::kEmpty) {
        place(p, plan.newGid, Placed_Special);
    }
}

void LevelPlay::setOff(TilePostion p, int kind) {
    if (!board::isInMap(p)) {
        return;
    }
    // A line draws its look before it goes off; the other kinds draw nothing here.
    const bool line = kind == CandyTile_XLine || kind == CandyTile_YLine;
    const int variant = line ? static_cast<int>(draw() % 6) : 0;
    if (_record) record({.kind = LevelEventKind::SpecialSetOff, .cell = p, .value = kind, .variant = variant});
    switch (kind) {
    case CandyTile_XLine:
    case CandyTile_YLine: {
        for (TilePostion c : board::lineSweep(_board, p, kind)) {
            clearOne(c, kind);
        }
        break;
    }
    case CandyTile_SingleBomb: {
        // The bomb's own chain: a blast around it, a fall, a second blast two rows lower, a fall, the loop.
        beginChain();
        const double t0 = base();
        _steps.pushChain({{t0 + T, StepKind::BombFirst, p},
                          {t0 + 3 * T, StepKind::Fall},
                          {t0 + 4 * T, StepKind::BombSecond, {p.x, p.y + 2}},
                          {t0 + 6 * T, StepKind::Fall},
                          {t0 + 7 * T, StepKind::Loop}});
        break;
    }
    case CandyTile_AllBomb: {
        const int target = board::candySingleGid(_board.at(p), _board.firstGid);
        beginChain();
        const double t0 = base();
        _steps.pushChain(
            {{t0 + T, StepKind::Sweep, {}, target}, {t0 + 3 * T, StepKind::Fall}, {t0 + 4 * T, StepKind::Loop}});
        break;
    }
    default:
        break;
    }
}

void LevelPlay::blast(TilePostion centre, int which) {
    if (_record) record({.kind = LevelEventKind::Blast, .cell = centre, .value = which});
    const board::BlastList cells =
        which == 1 ? board::singleBombFirstBlast(centre) : board::singleBombSecondBlast(centre);
    for (TilePostion c : cells) {
        if (board::isRemovableBySpecial(_board, c)) {
            clearOne(c, CandyTile_SingleBomb);
        }
    }
}

void LevelPlay::sweep(int target) {
    if (_record) record({.kind = LevelEventKind::ColourSweep, .cell = _colourBombCell, .value = target});
    for (TilePostion c : board::colourBombSweep(_board, target, _colourBombCell)) {
        clearOne(c, CandyTile_AllBomb);
    }
}

void LevelPlay::makeSpecial(TilePostion c, int kind) {
    if (!board::isInMap(c)) {
        return;
    }
    if (const std::optional<int> gid = board::specialGid(_board.at(c), kind)) {
        place(c, *gid, Placed_Special);
    }
}

void LevelPlay::randomSpecial(int kind) {
    if (const std::optional<TilePostion> c = board::pickPlainCell(_board, [this] { return draw(); })) {
        makeSpecial(*c, kind);
    }
}

void LevelPlay::fallAndRefill() {
    ++_boardVersion;
    if (_record) {
        fallRecorded();
    } else {
        board::fallInPlace(_board);
    }
    // The version moved above covers every cell the refill fills.
    if (_record) {
        board::eachRefillCell(_board, [this](TilePostion c) { place(c, randomCandy(), Placed_Refill); });
    } else {
        board::eachRefillCell(_board, [this](TilePostion c) { _board.set(c, randomCandy()); });
    }
}

void LevelPlay::fallRecorded() {
    for (const board::FallMove& m : board::fall(_board)) {
        record({.kind = LevelEventKind::Fell, .cell = m.from, .to = m.to});
    }
}

void LevelPlay::recordAt(LevelEventKind kind, TilePostion cell) { record({.kind = kind, .cell = cell}); }

void LevelPlay::recordPair(LevelEventKind kind, TilePostion cell, TilePostion to, int value) {
    record({.kind = kind, .cell = cell, .to = to, .value = value});
}

template <bool Trial>
[[gnu::always_inline]] inline void LevelPlay::loop() {
    const double t0 = base();
    const std::optional<TilePostion> run =
        Trial && _runVersion == _boardVersion ? _runCache : board::findCleanTile(_board);
    if (const std::optional<TilePostion> s = run) {
        if (_record) recordAt(LevelEventKind::CascadeRun, *s);
        _steps.pushChain({{t0 + T, StepKind::Clean, *s}, {t0 + 3 * T, StepKind::Fall}, {t0 + 4 * T, StepKind::Loop}});
    } else {
        at(t0 + T, StepKind::EndChain);
    }
}

[[gnu::always_inline]] inline void LevelPlay::endChain() {
    // Several chains may run at once (a bomb or colour bomb starts its own); the board is still only when the
    // last of them has found no match, so only that one frees it and asks whether the level is over.
    if (_chains > 0) {
        --_chains;
    }
    if (_chains == 0) {
        _busy = false;
        if (_record) recordAt(LevelEventKind::BoardFree, {});
        endOfLevelRule();
        examineAtRest();
    }
}

void LevelPlay::endOfLevelRule() {
    if (_over || _levelMode != 1 || _moves > 0) {
        return;  // a level never ends while moves are left
    }
    _over = true;
    if (_record) record({.kind = LevelEventKind::Outcome, .value = *outcome(), .total = _score});
}

// ---------------------------------------------------------------------------------------------------------------
// Move checks, hint and reshuffle

void LevelPlay::examineAtRest() {
    // The 1 s check may have looked while a cascade still ran, and nothing arms it for a reshuffle or a
    // scissors cut: once it has fired, the board is examined again each time it comes to rest. While the check
    // is still due it looks itself.
    if (_over || _steps.pending(StepKind::MoveCheck)) {
        return;
    }
    moveCheck();
}

void LevelPlay::moveCheck() {
    if (_over || hasMove() || _notice) {
        return;
    }
    _notice = true;
    if (_record) recordAt(LevelEventKind::NoMoveNotice, {});
    _reshuffleDue = _now + 10 * T;  // the notice shows 10T from the frame it comes in
}

void LevelPlay::showHint() {
    if (_over) {
        return;  // the result is shown; nothing is left to hint at
    }
    if (const std::optional<board::Triple> move = hintMove()) {
        if (_hint) {
            if (_record) record({.kind = LevelEventKind::HintCleared});  // a second hint replaces the first
        }
        _hint = move;
        ++_hints;
        if (_record) record({.kind = LevelEventKind::Hint, .cells = *move});
    }
}

void LevelPlay::reshuffle() {
    _notice = false;
    if (_record) record({.kind = LevelEventKind::NoMoveNoticeGone});
    if (_over) {
        // The level ended while the notice showed: its score is stored, and a new board would clear and score
        // again behind the result. A level that goes on (more moves) checks its board afresh instead.
        return;
    }
    ++_reshuffles;
    const std::array<int, 5> counts = board::specialCounts(_board);
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            if (_board.cell[ix(x)][ix(y)] != 0) {
                place({x, y}, randomCandy(), Placed_Reshuffle);
            }
        }
    }
    for (int kind = CandyTile_XLine; kind <= CandyTile_AllBomb; ++kind) {
        for (int i = 0; i < counts[ix(kind)]; ++i) {
            randomSpecial(kind);
        }
    }
    beginChain();
    _busy = true;
    if (_record) record({.kind = LevelEventKind::Busy});
    at(base() + T, StepKind::Loop);
}

// ---------------------------------------------------------------------------------------------------------------
// Running the steps

// Inline into the step loops below: the steps' own functions are then called (or inlined) straight from the loop.
template <bool Trial>
[[gnu::always_inline]] inline void LevelPlay::run(StepKind kind, TilePostion cell, int value) {
    switch (kind) {
    case StepKind::Clean:
        cleanTile(cell);
        break;
    case StepKind::Fall:
        fallAndRefill();
        break;
    case StepKind::Loop:
        loop<Trial>();
        break;
    case StepKind::EndChain:
        endChain();
        break;
    case StepKind::BombFirst:
        blast(cell, 1);
        break;
    case StepKind::BombSecond:
        blast(cell, 2);
        break;
    case StepKind::Sweep:
        sweep(value);
        break;
    case StepKind::MoveCheck:
        moveCheck();
        break;
    case StepKind::Hint:
        showHint();
        break;
    }
}

// Inline into settle, which runs the steps of one moment at a time; advance, called from elsewhere, calls it too.
template <bool Trial>
[[gnu::always_inline]] inline bool LevelPlay::runSteps(double now) {
    // Each step runs once its due time is reached, in order of due time and then of arrival; its follow-ups are
    // reckoned from its due time, so a chain keeps its timeline however time is advanced.
    const double limit = now + kStepSlack;
    bool fell = false;
    while (_steps.firstDue() <= limit) {
        const Step* const step = _steps.take();
        _base = step->due;
        if constexpr (Trial) {
            fell |= step->kind == StepKind::Fall;
        }
        run<Trial>(step->kind, step->cell, step->value);
    }
    _base = _now;
    // The notice's reshuffle comes after the steps of the same moment, as the end of the notice's own showing.
    if (_reshuffleDue && *_reshuffleDue <= now + kStepSlack) {
        _reshuffleDue.reset();
        reshuffle();
    }
    return fell;
}

void LevelPlay::runDue(double now) { runSteps<false>(now); }

double LevelPlay::settle(double most) { return settleSteps<false>(most); }

template <bool Trial>
double LevelPlay::settleSteps(double most) {
    const double until = _now + most;
    auto settled = [&] {
        if (_over) {
            return true;
        }
        if (!boardFree() || _notice || _reshuffleDue) {
            return false;
        }
        return !_steps.pending(StepKind::MoveCheck) || hasMove();
    };
    for (;;) {
        // While a chain runs and no notice waits for its reshuffle, the board is not at rest and the next moment is
        // the next step's: time goes straight to it while that comes before the bound (the loop below, with the
        // tests whose answers are known left out).
        while (_busy && !_over && !_reshuffleDue) {
            const double next = _steps.firstDue();
            if (!(next < until)) {
                break;
            }
            _events.clear();
            _now = std::max(_now, next);
            if (runSteps<Trial>(_now) && trialAtRest()) {
                return _now;
            }
        }
        if (settled()) {
            break;
        }
        const double next = std::min(_reshuffleDue.value_or(until), _steps.firstDue());
        if (next > until) {
            break;
        }
        begin(next);
        runSteps<false>(_now);
        // Nothing was due before the bound: time has reached it and the board is still not at rest.
        if (next >= until) {
            break;
        }
    }
    return _now;
}

bool LevelPlay::trialAtRest() {
    if (_chains != 1 || _notice || _reshuffleDue || !_steps.onlyChainStep(StepKind::Loop)) {
        return false;
    }
    // The board does not change before the loop runs: what it finds is kept for it.
    _runCache = board::findCleanTile(_board);
    _runVersion = _boardVersion;
    if (_runCache) {
        return false;
    }
    return (_levelMode == 1 && _moves <= 0) || hasMove();
}

int LevelPlay::trialScore(TilePostion a, TilePostion b, std::optional<long> seed, double most) const {
    LevelPlay trial(*this);
    trial._record = false;
    if (seed) {
        trial.reseedRandom(*seed);
    }
    trial.swap(trial._now, a, b);
    if (!trial._over && (!trial.boardFree() || trial._notice)) {
        trial.settleSteps<true>(most);
    }
    return trial._score;
}

}  // namespace kelvo
