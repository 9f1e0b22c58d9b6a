// LevelPlay: the order of a level's turn: swaps, clearing steps, specials, falls and refills, the cascade loop, the
// two move checks, the reshuffle and the end-of-level rule, run on one step queue stamped in game time.
#include "LevelPlay.h"

#include "PlayRules.h"

#include <algorithm>
#include <cstdlib>

namespace kelvo {
namespace {

// Steps due within this much of the present run now (game time is a sum of equal frame steps).
constexpr double kStepSlack = 1e-6;
constexpr double T = LevelPlay::kStepTime;

std::size_t ix(int v)
{
    return static_cast<std::size_t>(v);
}

constexpr std::string_view kSwapEffect = "effects/jiaohuan.plist";
constexpr std::string_view kStarBurst = "effects/huoquxingxing.plist";
constexpr std::string_view kNormalClean[board::kColours] = {
    "effects/candy_clean_normal_0.plist", "effects/candy_clean_normal_1.plist", "effects/candy_clean_normal_2.plist",
    "effects/candy_clean_normal_3.plist", "effects/candy_clean_normal_4.plist", "effects/candy_clean_normal_5.plist"};
constexpr std::string_view kBombClean[board::kColours] = {
    "effects/candy_clean_singlebomb_0.plist", "effects/candy_clean_singlebomb_1.plist",
    "effects/candy_clean_singlebomb_2.plist", "effects/candy_clean_singlebomb_3.plist",
    "effects/candy_clean_singlebomb_4.plist", "effects/candy_clean_singlebomb_5.plist"};
constexpr std::string_view kColourBombClean[board::kColours] = {
    "effects/candy_clean_allbomb_0.plist", "effects/candy_clean_allbomb_1.plist",
    "effects/candy_clean_allbomb_2.plist", "effects/candy_clean_allbomb_3.plist",
    "effects/candy_clean_allbomb_4.plist", "effects/candy_clean_allbomb_5.plist"};
constexpr std::string_view kXLine[6] = {
    "effects/candy_clean_xLine_0.plist", "effects/candy_clean_xLine_1.plist", "effects/candy_clean_xLine_2.plist",
    "effects/candy_clean_xLine_3.plist", "effects/candy_clean_xLine_4.plist", "effects/candy_clean_xLine_5.plist"};
constexpr std::string_view kYLine[6] = {
    "effects/candy_clean_yLine_0.plist", "effects/candy_clean_yLine_1.plist", "effects/candy_clean_yLine_2.plist",
    "effects/candy_clean_yLine_3.plist", "effects/candy_clean_yLine_4.plist", "effects/candy_clean_yLine_5.plist"};

constexpr int kBrush = 1002;
constexpr int kScissors = 1003;

} // namespace

int LevelMapLayer::gidAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const std::size_t i = ix(y) * ix(width) + ix(x);
    return i < gids.size() ? gids[i] : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Build

LevelPlay::LevelPlay(const LevelSetup& setup)
    : _level(setup.level), _levelMode(setup.levelMode), _targets(setup.targets), _rng(setup.seed),
      _moves(setup.moves), _now(setup.startTime)
{
    const auto rng = [this] { return draw(); };
    const auto warn = [this](const std::string& message) { _warnings.push_back(message); };
    if (setup.title) {
        auto layerOf = [](const LevelMapLayer& l) {
            return board::MapLayer{l.width, l.height, [&l](int x, int y) { return l.gidAt(x, y); }};
        };
        _board = board::boardFromMap(layerOf(*setup.title),
                                     setup.candy ? std::optional(layerOf(*setup.candy)) : std::nullopt,
                                     setup.firstGid, rng, warn);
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
                emit(e);
            }
        }
    }
    for (int i = 0; i < setup.lineBoosters; ++i) {
        const int r = static_cast<int>(draw() % 3);
        randomSpecial(CandyTile_XLine + r);
    }
    for (int i = 0; i < setup.colourBombBoosters; ++i) {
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

void LevelPlay::begin(double now)
{
    _events.clear();
    _now = std::max(_now, now);
}

void LevelPlay::emit(LevelEvent e)
{
    if (!_record) {
        return;
    }
    e.time = base();
    _events.push_back(e);
}

void LevelPlay::at(double due, StepKind kind, TilePostion cell, int value)
{
    _steps.push_back({due, _stepCount++, kind, cell, value});
}

void LevelPlay::cancel(StepKind kind)
{
    std::erase_if(_steps, [&](const Step& s) { return s.kind == kind; });
}

bool LevelPlay::pending(StepKind kind) const
{
    return std::any_of(_steps.begin(), _steps.end(), [&](const Step& s) { return s.kind == kind; });
}

double LevelPlay::base() const
{
    return _runningDue.value_or(_now);
}

void LevelPlay::runDue(double now)
{
    // Each step runs once its due time is reached, in order of due time and then of arrival; its follow-ups are
    // reckoned from its due time, so a chain keeps its timeline however time is advanced.
    for (;;) {
        auto next = std::min_element(_steps.begin(), _steps.end(),
                                     [](const Step& x, const Step& y) { return x.due < y.due; });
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
        _steps.erase(next);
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

void LevelPlay::run(const Step& step)
{
    switch (step.kind) {
    case StepKind::Clean: cleanTile(step.cell); break;
    case StepKind::Fall: fallAndRefill(); break;
    case StepKind::Loop: loop(); break;
    case StepKind::EndChain: endChain(); break;
    case StepKind::BombFirst: blast(step.cell, 1); break;
    case StepKind::BombSecond: blast(step.cell, 2); break;
    case StepKind::Sweep: sweep(step.value); break;
    case StepKind::MoveCheck: moveCheck(); break;
    case StepKind::Hint: showHint(); break;
    }
}

void LevelPlay::armMoveChecks()
{
    // The no-move check 1 s and the hint 10 s after play (re)starts.
    const double t0 = base();
    cancel(StepKind::MoveCheck);
    cancel(StepKind::Hint);
    at(t0 + 1.0, StepKind::MoveCheck);
    at(t0 + 10.0, StepKind::Hint);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

const std::vector<LevelEvent>& LevelPlay::advance(double now)
{
    begin(now);
    runDue(_now);
    return _events;
}

bool LevelPlay::isValidSwap(TilePostion a, TilePostion b) const
{
    if (!board::isInMap(a) || !board::isInMap(b) || std::abs(a.x - b.x) + std::abs(a.y - b.y) != 1) {
        return false;
    }
    const int ga = _board.at(a);
    const int gb = _board.at(b);
    if (ga == board::kHole || ga == board::kEmpty || gb == board::kHole || gb == board::kEmpty) {
        return false;
    }
    if (ga == board::kColourBomb || gb == board::kColourBomb) {
        return true;
    }
    board::Grid trial = _board.candy;
    std::swap(trial[ix(a.x)][ix(a.y)], trial[ix(b.x)][ix(b.y)]);
    return board::checkIsCanMove(a, trial) || board::checkIsCanMove(b, trial);
}

std::vector<Swap> LevelPlay::legalSwaps() const
{
    std::vector<Swap> out;
    for (int x = 0; x < board::kSize; ++x) {
        for (int y = 0; y < board::kSize; ++y) {
            for (TilePostion q : {TilePostion{x + 1, y}, TilePostion{x, y + 1}}) {
                if (isValidSwap({x, y}, q)) {
                    out.emplace_back(TilePostion{x, y}, q);
                }
            }
        }
    }
    return out;
}

const std::vector<LevelEvent>& LevelPlay::swap(double now, TilePostion a, TilePostion b)
{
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
    board::Grid trial = _board.candy;
    std::swap(trial[ix(a.x)][ix(a.y)], trial[ix(b.x)][ix(b.y)]);
    const bool valid = board::checkIsCanMove(a, trial) || board::checkIsCanMove(b, trial) ||
                       ga == board::kColourBomb || gb == board::kColourBomb;
    auto swapEffects = [&] {
        for (TilePostion c : {a, b}) {
            emit({.kind = LevelEventKind::Effect, .cell = c, .file = kSwapEffect, .duration = 0.5f});
        }
    };
    if (!valid) {
        emit({.kind = LevelEventKind::Sound, .value = 3});
        swapEffects();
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
    swapEffects();
    _board.at(a) = gb;
    _board.at(b) = ga;
    emit({.kind = LevelEventKind::Swapped, .cell = a, .to = b});

    if (ga == board::kColourBomb) {
        _colourBombCell = b;
        setOff(a, CandyTile_AllBomb);
    } else if (gb == board::kColourBomb) {
        _colourBombCell = a;
        setOff(b, CandyTile_AllBomb);
    } else {
        emit({.kind = LevelEventKind::Sound, .value = 2});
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

bool LevelPlay::useTool(double now, TilePostion c)
{
    begin(now);
    if (!board::isInMap(c) || (_selectedItem != kBrush && _selectedItem != kScissors)) {
        return false;
    }
    const int g = _board.at(c);
    if (g == board::kHole || g == board::kEmpty || board::candyTileType(g, _board.firstGid) != CandyTile_Normal) {
        return false;  // specials, the colour bomb and emptied cells take no tool; it stays selected
    }
    if (_selectedItem == kBrush) {
        const int r = static_cast<int>(draw() % 3);
        place(c, g + board::kColours * (r + 1));
    } else {
        clearOne(c, CandyTile_Normal);
        beginChain();
        const double t0 = base();
        at(t0 + 2 * T, StepKind::Fall);
        at(t0 + 3 * T, StepKind::Loop);
    }
    _selectedItem = 0;
    return true;
}

const std::vector<LevelEvent>& LevelPlay::addMoves(double now, int delta)
{
    begin(now);
    changeMoves(delta);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::addScore(double now, int delta)
{
    begin(now);
    addToScore(delta);
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::checkLevelOver(double now)
{
    begin(now);
    endOfLevelRule();
    return _events;
}

const std::vector<LevelEvent>& LevelPlay::setLevelOver(double now, bool over)
{
    begin(now);
    const bool resumed = _over && !over;
    _over = over;
    if (resumed) {
        armMoveChecks();  // the checks were held while the result showed; the board may have no move left
    }
    return _events;
}

std::optional<int> LevelPlay::outcome() const
{
    if (!_over) {
        return std::nullopt;
    }
    return playrules::starsForScore(_score, _targets[0], _targets[1], _targets[2]);
}

double LevelPlay::settle(double most)
{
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
    }
    return _now;
}

// ---------------------------------------------------------------------------------------------------------------
// Clearing, specials, falls and the loop

int LevelPlay::randomCandy()
{
    return board::randomCandyGid(_board.firstGid, [this] { return draw(); });
}

void LevelPlay::place(TilePostion c, int gid)
{
    _board.at(c) = gid;
    emit({.kind = LevelEventKind::Placed, .cell = c, .gid = gid});
}

void LevelPlay::addToScore(int delta)
{
    _score += delta;
    emit({.kind = LevelEventKind::Score, .value = delta, .total = _score});
}

void LevelPlay::changeMoves(int delta)
{
    const int n = _moves + delta;
    if (n < 0) {
        return;  // never below 0
    }
    _moves = n;
    emit({.kind = LevelEventKind::Moves, .value = delta, .total = n});
}

void LevelPlay::clearOne(TilePostion c, int cause)
{
    if (!board::isInMap(c)) {
        return;
    }
    const int gid = _board.at(c);
    if (gid == board::kHole || gid == board::kEmpty) {
        return;  // nothing to remove there
    }
    addToScore(board::kCellScore);
    const int picture = static_cast<int>(draw() % 4);  // decoration, drawn from the level's own sequence
    emit({.kind = LevelEventKind::ScorePicture, .cell = c, .value = picture});
    emit({.kind = LevelEventKind::Effect, .cell = c, .file = kStarBurst, .place = EffectPlace::Top, .scale = 0.5f,
          .duration = 0.1f});
    const int base = board::candySingleGid(gid, _board.firstGid);
    const int colour = base - _board.firstGid;
    if (base == board::kColourBomb) {
        emit({.kind = LevelEventKind::Effect, .cell = c, .file = kNormalClean[0], .scale = 0.8f, .duration = 0.18f});
    } else if (colour >= 0 && colour < board::kColours) {
        if (cause == CandyTile_Normal) {
            emit({.kind = LevelEventKind::Effect, .cell = c, .file = kNormalClean[colour], .scale = 0.8f,
                  .duration = 0.18f});
        } else if (cause == CandyTile_SingleBomb) {
            emit({.kind = LevelEventKind::Effect, .cell = c, .file = kBombClean[colour], .scale = 0.5f,
                  .duration = 0.01f});
        } else if (cause == CandyTile_AllBomb) {
            emit({.kind = LevelEventKind::Effect, .cell = c, .file = kColourBombClean[colour], .scale = 1.0f,
                  .duration = 0.3f});
        }
    }
    _board.at(c) = board::kEmpty;
    emit({.kind = LevelEventKind::Cleared, .cell = c, .gid = gid, .value = cause});
}

void LevelPlay::cleanTile(TilePostion p)
{
    const board::CleanPlan plan = board::planCleanTile(_board, p);
    for (TilePostion c : plan.removed) {
        clearOne(c, CandyTile_Normal);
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
        place(p, plan.newGid);
    }
}

void LevelPlay::setOff(TilePostion p, int kind)
{
    if (!board::isInMap(p)) {
        return;
    }
    emit({.kind = LevelEventKind::SpecialSetOff, .cell = p, .value = kind});
    switch (kind) {
    case CandyTile_XLine:
    case CandyTile_YLine: {
        const int variant = static_cast<int>(draw() % 6);
        emit({.kind = LevelEventKind::Effect, .cell = p,
              .file = kind == CandyTile_XLine ? kXLine[variant] : kYLine[variant], .duration = 0.15f});
        for (TilePostion c : board::lineSweep(_board, p, kind)) {
            clearOne(c, kind);
        }
        break;
    }
    case CandyTile_SingleBomb: {
        // The bomb's own chain: a blast around it, a fall, a second blast two rows lower, a fall, the loop.
        beginChain();
        const double t0 = base();
        at(t0 + T, StepKind::BombFirst, p);
        at(t0 + 3 * T, StepKind::Fall);
        at(t0 + 4 * T, StepKind::BombSecond, {p.x, p.y + 2});
        at(t0 + 6 * T, StepKind::Fall);
        at(t0 + 7 * T, StepKind::Loop);
        break;
    }
    case CandyTile_AllBomb: {
        emit({.kind = LevelEventKind::Sound, .value = 9});
        const int target = board::candySingleGid(_board.at(p), _board.firstGid);
        beginChain();
        const double t0 = base();
        at(t0 + T, StepKind::Sweep, {}, target);
        at(t0 + 3 * T, StepKind::Fall);
        at(t0 + 4 * T, StepKind::Loop);
        break;
    }
    default: break;
    }
}

void LevelPlay::blast(TilePostion centre, int which)
{
    emit({.kind = LevelEventKind::Sound, .value = 9});
    emit({.kind = LevelEventKind::Blast, .cell = centre, .value = which});
    const TileList cells = which == 1 ? board::singleBombFirstBlast(centre) : board::singleBombSecondBlast(centre);
    for (TilePostion c : cells) {
        if (board::isRemovableBySpecial(_board, c)) {
            clearOne(c, CandyTile_SingleBomb);
        }
    }
}

void LevelPlay::sweep(int target)
{
    emit({.kind = LevelEventKind::ColourSweep, .cell = _colourBombCell, .value = target});
    for (TilePostion c : board::colourBombSweep(_board, target, _colourBombCell)) {
        clearOne(c, CandyTile_AllBomb);
    }
}

void LevelPlay::makeSpecial(TilePostion c, int kind)
{
    if (!board::isInMap(c)) {
        return;
    }
    if (const std::optional<int> gid = board::specialGid(_board.at(c), kind)) {
        place(c, *gid);
    }
}

void LevelPlay::randomSpecial(int kind)
{
    if (const std::optional<TilePostion> c = board::pickPlainCell(_board, [this] { return draw(); })) {
        makeSpecial(*c, kind);
    }
}

void LevelPlay::fallAndRefill()
{
    for (const board::FallMove& m : board::fall(_board)) {
        emit({.kind = LevelEventKind::Fell, .cell = m.from, .to = m.to});
    }
    for (TilePostion c : board::refillOrder(_board)) {
        place(c, randomCandy());
    }
}

void LevelPlay::loop()
{
    const double t0 = base();
    if (const std::optional<TilePostion> s = board::findCleanTile(_board)) {
        emit({.kind = LevelEventKind::Sound, .value = 8});
        at(t0 + T, StepKind::Clean, *s);
        at(t0 + 3 * T, StepKind::Fall);
        at(t0 + 4 * T, StepKind::Loop);
    } else {
        at(t0 + T, StepKind::EndChain);
    }
}

void LevelPlay::endChain()
{
    // Several chains may run at once (a bomb or colour bomb starts its own); the board is still only when the
    // last of them has found no match, so only that one frees it and asks whether the level is over.
    if (_chains > 0) {
        --_chains;
    }
    if (_chains == 0) {
        _busy = false;
        emit({.kind = LevelEventKind::BoardFree});
        endOfLevelRule();
        examineAtRest();
    }
}

void LevelPlay::endOfLevelRule()
{
    if (_over || _levelMode != 1 || _moves > 0) {
        return;  // a level never ends while moves are left
    }
    _over = true;
    emit({.kind = LevelEventKind::Outcome, .value = *outcome(), .total = _score});
}

// ---------------------------------------------------------------------------------------------------------------
// Move checks, hint and reshuffle

void LevelPlay::examineAtRest()
{
    // The 1 s check may have looked while a cascade still ran, and nothing arms it for a reshuffle or a
    // scissors cut: once it has fired, the board is examined again each time it comes to rest. While the check
    // is still due it looks itself.
    if (_over || pending(StepKind::MoveCheck)) {
        return;
    }
    moveCheck();
}

void LevelPlay::moveCheck()
{
    if (_over || hintMove() || _notice) {
        return;
    }
    _notice = true;
    emit({.kind = LevelEventKind::NoMoveNotice});
    _reshuffleDue = _now + 10 * T;  // the notice shows 10T from the frame it comes in
}

void LevelPlay::showHint()
{
    if (_over) {
        return;  // the result is shown; nothing is left to hint at
    }
    if (const std::optional<board::Triple> move = hintMove()) {
        if (_hint) {
            emit({.kind = LevelEventKind::HintCleared});  // a second hint replaces the first
        }
        _hint = move;
        ++_hints;
        emit({.kind = LevelEventKind::Hint, .cells = *move});
    }
}

void LevelPlay::reshuffle()
{
    _notice = false;
    emit({.kind = LevelEventKind::NoMoveNoticeGone});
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
                place({x, y}, randomCandy());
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
    emit({.kind = LevelEventKind::Busy});
    at(base() + T, StepKind::Loop);
}

} // namespace kelvo
