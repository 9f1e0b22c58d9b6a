// LevelPlay: a level's build, the commands and the bot's helpers; the chains the steps run, and the loops that run
// them (advance, settle), are in LevelPlayChains.cpp.
#include "play/LevelPlay.h"

#include "play/PlayRules.h"

#include <algorithm>
#include <cstdlib>

namespace kelvo {
namespace {

constexpr double T = LevelPlay::kStepTime;

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Build

LevelPlay::LevelPlay(const LevelSetup& setup)
    : _level(setup.level), _levelMode(setup.levelMode), _targets(setup.targets), _rng(setup.seed), _moves(setup.moves),
      _now(setup.startTime), _base(setup.startTime) {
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
            if (_record && _board.cell[ix(x)][ix(y)] != 0) {
                LevelEvent e;
                e.kind = LevelEventKind::Placed;
                e.cell = {x, y};
                e.gid = _board.candy[ix(x)][ix(y)];
                e.value = Placed_Build;
                record(e);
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
    if (_record) record({.kind = LevelEventKind::Busy});
    at(base() + T, StepKind::Loop);
    armMoveChecks();
}

// ---------------------------------------------------------------------------------------------------------------
// Events

// Out of line: inline, its vector work costs every caller with events off a heavier entry.
void LevelPlay::record(const LevelEvent& e) {
    _events.push_back(e);
    _events.back().time = base();
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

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

bool LevelPlay::searchMove() const {
    _hasMoveCache = board::anyTileCanMove(_board);
    _hasMoveVersion = _boardVersion;
    return _hasMoveCache;
}

std::vector<Swap> LevelPlay::legalSwaps() const { return board::legalSwaps(_board); }

const board::SwapSet& LevelPlay::findSwapSet() const {
    _swapSetCache = board::legalSwapSet(_board);
    _swapSetVersion = _boardVersion;
    return _swapSetCache;
}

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
    // The kept set decides a neighbours' swap when it is of this board (the same answer as the rule's); the rule
    // is asked otherwise, without building the set for one swap.
    std::optional<bool> valid;
    if (_swapSetVersion == _boardVersion) {
        valid = _swapSetCache.holds(a, b);
    }
    if (!(valid ? *valid : board::isValidSwap(_board, a, b))) {
        if (_record) recordPair(LevelEventKind::SwapRefused, a, b, 0);
        return _events;
    }

    // The move checks waiting are dropped as armMoveChecks arms them afresh below.
    if (_hint) {
        _hint.reset();
        if (_record) recordAt(LevelEventKind::HintCleared, {});
    }
    _busy = true;
    if (_record) recordAt(LevelEventKind::Busy, {});
    changeMoves(-1);
    _board.set(a, gb);
    _board.set(b, ga);
    ++_boardVersion;
    const bool colourBomb = ga == board::kColourBomb || gb == board::kColourBomb;
    if (_record) recordPair(LevelEventKind::Swapped, a, b, colourBomb ? 1 : 0);

    if (ga == board::kColourBomb) {
        _colourBombCell = b;
        setOff(a, CandyTile_AllBomb);
    } else if (gb == board::kColourBomb) {
        _colourBombCell = a;
        setOff(b, CandyTile_AllBomb);
    } else {
        beginChain();
        const double t0 = base();
        _steps.pushChain({{t0 + T, StepKind::Clean, a},
                          {t0 + 2 * T, StepKind::Clean, b},
                          {t0 + 4 * T, StepKind::Fall},
                          {t0 + 5 * T, StepKind::Loop}});
    }
    armMoveChecks();
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::pressItem(double now, int id) {
    begin(now);
    if (_busy || _over || (id != kItemExtraMoves && !isTool(id))) {
        return _events;
    }
    if (_record) record({.kind = LevelEventKind::ItemPressed, .value = id});
    if (id == kItemExtraMoves) {
        if (_held.count(id) > 0) {
            changeMoves(kExtraMoves);
            spend(id);
        } else {
            if (_record) record({.kind = LevelEventKind::ItemOffered, .value = id});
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
        if (_record) record({.kind = LevelEventKind::ItemOffered, .value = id});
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
        _steps.pushChain({{t0 + 2 * T, StepKind::Fall}, {t0 + 3 * T, StepKind::Loop}});
    }
    chooseTool(0);
    spend(tool);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::continueWithExtraMoves(double now) {
    begin(now);
    if (_held.count(kItemExtraMoves) <= 0) {
        if (_record) record({.kind = LevelEventKind::ItemOffered, .value = kItemExtraMoves});
        return _events;
    }
    changeMoves(kExtraMoves);
    changeLevelOver(false);  // the end-of-level rule may fire again
    spend(kItemExtraMoves);
    if (_record) record({.kind = LevelEventKind::Continued});
    return _events;
}

void LevelPlay::chooseTool(int id) {
    _selectedItem = id;
    if (_record) record({.kind = LevelEventKind::ToolChosen, .value = id});
}

void LevelPlay::spend(int id) {
    const int left = _held.count(id) - 1;
    _held.set(id, left);
    if (_record) record({.kind = LevelEventKind::ItemSpent, .value = id, .total = left, .count = 1});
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

}  // namespace kelvo
