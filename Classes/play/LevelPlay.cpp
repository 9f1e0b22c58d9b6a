// LevelPlay: a level's build, its step queue stamped in game time, the commands and the bot's helpers; the chains
// the steps run are in LevelPlayChains.cpp.
#include "play/LevelPlay.h"

#include "play/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvo {
namespace {

// Steps due within this much of the present run now (game time is a sum of equal frame steps).
constexpr double kStepSlack = 1e-6;
constexpr double T = LevelPlay::kStepTime;

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Build

LevelPlay::LevelPlay(const LevelSetup& setup)
    : _level(setup.level), _levelMode(setup.levelMode), _targets(setup.targets), _rng(setup.seed), _moves(setup.moves),
      _now(setup.startTime) {
    _held = setup.held;
    const auto rng = [this] { return draw(); };
    if (setup.mapBoard) {
        board::Board fromMap = *setup.mapBoard;
        fromMap.firstGid = setup.firstGid;
        _board = board::withRandomCandies(fromMap, rng);
    } else {
        _board = board::fullRandomBoard(setup.firstGid, rng);
    }
    _board.firstGid = setup.firstGid;

    // The board as the map left it, drawn row by row; the boosters then turn plain candies into specials.
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            if (_board.cell[ix(x)][ix(y)] != 0) {
                LevelEvent e;
                e.kind = LevelEventKind::Placed;
                e.cell = {x, y};
                e.gid = _board.candy[ix(x)][ix(y)];
                e.value = Placed_Build;
                emit(e);
            }
        }
    }
    // Each booster turns one plain candy, so no more than the board's cells can have any effect.
    constexpr int kMostBoosters = board::kSize * board::kSize;
    for (int i = 0; i < std::min(setup.lineBoosters, kMostBoosters); ++i) {
        const int r = static_cast<int>(draw() % 3);
        randomSpecial(CandyTile_XLine + r);
    }
    for (int i = 0; i < std::min(setup.colourBombBoosters, kMostBoosters); ++i) {
        randomSpecial(CandyTile_AllBomb);
    }

    // Matches the new board holds are cleared before the first swap.
    beginChain();
    _busy = true;
    emit({.kind = LevelEventKind::Busy});
    at(base() + T, StepKind::Loop);
    armMoveChecks();
}

// ---------------------------------------------------------------------------------------------------------------
// The step queue

void LevelPlay::begin(double now) {
    _events.clear();
    if (std::isfinite(now)) {
        _now = std::max(_now, now);  // time never goes back, and a time no clock can reach is not taken
    }
}

void LevelPlay::record(LevelEvent e) {
    e.time = base();
    _events.push_back(e);
}

void LevelPlay::at(double due, StepKind kind, TilePostion cell, int value) {
    _steps.push_back({due, _stepCount++, kind, cell, value});
}

void LevelPlay::cancel(StepKind kind) {
    std::erase_if(_steps, [&](const Step& s) { return s.kind == kind; });
}

bool LevelPlay::pending(StepKind kind) const {
    return std::any_of(_steps.begin(), _steps.end(), [&](const Step& s) { return s.kind == kind; });
}

double LevelPlay::base() const { return _runningDue.value_or(_now); }

void LevelPlay::runDue(double now) {
    // Each step runs once its due time is reached, in order of due time and then of arrival; its follow-ups are
    // reckoned from its due time, so a chain keeps its timeline however time is advanced.
    for (;;) {
        auto next =
            std::min_element(_steps.begin(), _steps.end(), [](const Step& x, const Step& y) { return x.due < y.due; });
        if (next == _steps.end() || next->due > now + kStepSlack) {
            break;
        }
        const double moment = next->due;
        for (auto it = _steps.begin(); it != _steps.end(); ++it) {
            if (it->due <= moment + kStepSlack && it->order < next->order) {
                next = it;
            }
        }
        const Step step = *next;
        // The queue's order in memory plays no part in which step runs next, so the last one fills the gap.
        *next = _steps.back();
        _steps.pop_back();
        _runningDue = step.due;
        run(step);
        _runningDue.reset();
    }
    // The notice's reshuffle comes after the steps of the same moment, as the end of the notice's own showing.
    if (_reshuffleDue && *_reshuffleDue <= now + kStepSlack) {
        _reshuffleDue.reset();
        reshuffle();
    }
}

void LevelPlay::run(const Step& step) {
    switch (step.kind) {
    case StepKind::Clean:
        cleanTile(step.cell);
        break;
    case StepKind::Fall:
        fallAndRefill();
        break;
    case StepKind::Loop:
        loop();
        break;
    case StepKind::EndChain:
        endChain();
        break;
    case StepKind::BombFirst:
        blast(step.cell, 1);
        break;
    case StepKind::BombSecond:
        blast(step.cell, 2);
        break;
    case StepKind::Sweep:
        sweep(step.value);
        break;
    case StepKind::MoveCheck:
        moveCheck();
        break;
    case StepKind::Hint:
        showHint();
        break;
    }
}

void LevelPlay::armMoveChecks() {
    // The no-move check 1 s and the hint 10 s after play (re)starts.
    const double t0 = base();
    cancel(StepKind::MoveCheck);
    cancel(StepKind::Hint);
    at(t0 + 1.0, StepKind::MoveCheck);
    at(t0 + 10.0, StepKind::Hint);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

const std::vector<LevelEvent>& LevelPlay::advance(double now) {
    begin(now);
    runDue(_now);
    return _events;
}

bool LevelPlay::isValidSwap(TilePostion a, TilePostion b) const {
    // Both cells lie in the grid once the board rules accept the swap; only neighbours swap.
    return board::isValidSwap(_board, a, b) && std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

std::optional<board::Triple> LevelPlay::hintMove() const {
    if (_hintVersion != _boardVersion) {
        _hintCache = board::checkAllTileCanMove(_board);
        _hintVersion = _boardVersion;
    }
    return _hintCache;
}

std::vector<Swap> LevelPlay::legalSwaps() const { return board::legalSwaps(_board); }

const std::vector<LevelEvent>& LevelPlay::swap(double now, TilePostion a, TilePostion b) {
    begin(now);
    // A cell outside the grid (a point on the board rectangle's right or top edge) is a hole.
    if (!board::isInMap(a) || !board::isInMap(b)) {
        return _events;
    }
    const int ga = _board.at(a);
    const int gb = _board.at(b);
    if (ga == board::kHole || ga == board::kEmpty || gb == board::kHole || gb == board::kEmpty) {
        return _events;
    }
    if (!board::isValidSwap(_board, a, b)) {
        emit({.kind = LevelEventKind::SwapRefused, .cell = a, .to = b});
        return _events;
    }

    cancel(StepKind::MoveCheck);
    cancel(StepKind::Hint);
    if (_hint) {
        _hint.reset();
        emit({.kind = LevelEventKind::HintCleared});
    }
    _busy = true;
    emit({.kind = LevelEventKind::Busy});
    changeMoves(-1);
    _board.set(a, gb);
    _board.set(b, ga);
    ++_boardVersion;
    const bool colourBomb = ga == board::kColourBomb || gb == board::kColourBomb;
    emit({.kind = LevelEventKind::Swapped, .cell = a, .to = b, .value = colourBomb ? 1 : 0});

    if (ga == board::kColourBomb) {
        _colourBombCell = b;
        setOff(a, CandyTile_AllBomb);
    } else if (gb == board::kColourBomb) {
        _colourBombCell = a;
        setOff(b, CandyTile_AllBomb);
    } else {
        beginChain();
        const double t0 = base();
        at(t0 + T, StepKind::Clean, a);
        at(t0 + 2 * T, StepKind::Clean, b);
        at(t0 + 4 * T, StepKind::Fall);
        at(t0 + 5 * T, StepKind::Loop);
    }
    armMoveChecks();
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::pressItem(double now, int id) {
    begin(now);
    if (_busy || _over || (id != kItemExtraMoves && !isTool(id))) {
        return _events;
    }
    emit({.kind = LevelEventKind::ItemPressed, .value = id});
    if (id == kItemExtraMoves) {
        if (_held.count(id) > 0) {
            changeMoves(kExtraMoves);
            spend(id);
        } else {
            emit({.kind = LevelEventKind::ItemOffered, .value = id});
        }
        return _events;
    }
    // The two tools exclude each other: pressing the selected one unselects it, the other one takes its place.
    if (_selectedItem == id) {
        chooseTool(0);
        return _events;
    }
    if (_selectedItem != 0) {
        chooseTool(0);
    }
    if (_held.count(id) > 0) {
        chooseTool(id);
    } else {
        emit({.kind = LevelEventKind::ItemOffered, .value = id});
    }
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::useTool(double now, TilePostion c) {
    begin(now);
    const int tool = _selectedItem;
    if (!isTool(tool) || _busy || _over || !board::isInMap(c) || !_board.playable(c)) {
        return _events;
    }
    const int g = _board.at(c);
    if (g == board::kHole || g == board::kEmpty || board::candyTileType(g, _board.firstGid) != CandyTile_Normal) {
        return _events;  // specials, the colour bomb and emptied cells take no tool; it stays selected
    }
    if (_held.count(tool) <= 0) {
        chooseTool(0);  // spent or lost since it was selected: nothing to use, so nothing is spent
        return _events;
    }
    if (tool == kItemBrush) {
        const int r = static_cast<int>(draw() % 3);
        place(c, g + board::kColours * (r + 1), Placed_Brush);
    } else {
        clearOne(c, CandyTile_Normal);
        beginChain();
        const double t0 = base();
        at(t0 + 2 * T, StepKind::Fall);
        at(t0 + 3 * T, StepKind::Loop);
    }
    chooseTool(0);
    spend(tool);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::continueWithExtraMoves(double now) {
    begin(now);
    if (_held.count(kItemExtraMoves) <= 0) {
        emit({.kind = LevelEventKind::ItemOffered, .value = kItemExtraMoves});
        return _events;
    }
    changeMoves(kExtraMoves);
    changeLevelOver(false);  // the end-of-level rule may fire again
    spend(kItemExtraMoves);
    emit({.kind = LevelEventKind::Continued});
    return _events;
}

void LevelPlay::chooseTool(int id) {
    _selectedItem = id;
    emit({.kind = LevelEventKind::ToolChosen, .value = id});
}

void LevelPlay::spend(int id) {
    const int left = _held.count(id) - 1;
    _held.set(id, left);
    emit({.kind = LevelEventKind::ItemSpent, .value = id, .total = left, .count = 1});
}

const std::vector<LevelEvent>& LevelPlay::addMoves(double now, int delta) {
    begin(now);
    changeMoves(delta);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::addScore(double now, int delta) {
    begin(now);
    addToScore(delta);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::checkLevelOver(double now) {
    begin(now);
    endOfLevelRule();
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::setLevelOver(double now, bool over) {
    begin(now);
    changeLevelOver(over);
    return _events;
}

void LevelPlay::changeLevelOver(bool over) {
    const bool resumed = _over && !over;
    _over = over;
    if (resumed) {
        armMoveChecks();  // the checks were held while the result showed; the board may have no move left
    }
}

std::optional<int> LevelPlay::outcome() const {
    if (!_over) {
        return std::nullopt;
    }
    return playrules::starsForScore(_score, _targets[0], _targets[1], _targets[2]);
}

double LevelPlay::settle(double most) {
    const double until = _now + most;
    auto settled = [&] {
        if (_over) {
            return true;
        }
        if (!boardFree() || _notice || _reshuffleDue) {
            return false;
        }
        return !pending(StepKind::MoveCheck) || hintMove().has_value();
    };
    while (!settled()) {
        double next = _reshuffleDue.value_or(until);
        for (const Step& s : _steps) {
            next = std::min(next, s.due);
        }
        if (next > until) {
            break;
        }
        advance(next);
        // Nothing was due before the bound: time has reached it and the board is still not at rest.
        if (next >= until) {
            break;
        }
    }
    return _now;
}

}  // namespace kelvo
