// LevelPlay: a level's whole play as plain state and commands: the grids, score, moves, selected tool, random
// source, the two move checks and the timed chains; each command returns what happened as timed events. Nothing
// here needs the engine, so a test or a tool plays a level without a window, a director or a settings store.
#pragma once

#include "board/BoardRules.h"
#include "play/Items.h"
#include "play/LevelEvent.h"
#include "play/LevelRandom.h"
#include "play/StepQueue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

// Everything a level is built from.
struct LevelSetup {
    int level = 1;
    int moves = 0;      // the move budget
    int levelMode = 1;  // 1: the level ends when the moves run out
    int firstGid = 29;
    std::array<int, 3> targets{};  // the one-, two- and three-star scores
    long seed = 0;                 // the platform clock's seconds when the level is built
    double startTime = 0;          // game time of the build
    // The board the level's map gives (cells, and pre-placed candies with 0 where a random plain candy is drawn),
    // as the one map reader makes it; none: the board is 9 x 9 random candies.
    std::optional<board::Board> mapBoard;
    int lineBoosters = 0;        // each becomes a random line candy or bomb (no more than 81 take effect)
    int colourBombBoosters = 0;  // each becomes a colour bomb (likewise)
    HeldItems held;              // the extra moves, brushes and scissors the player holds
};

using Swap = std::pair<TilePostion, TilePostion>;

class LevelPlay {
public:
    static constexpr double kStepTime = 0.24;  // T
    static constexpr int kExtraMoves = 5;

    // Builds the board from the setup and starts play (the first cascade and the two move checks).
    explicit LevelPlay(const LevelSetup& setup);

    // --- Commands. Each returns the events it caused (valid until the next command). `now` is game time; it
    // never goes back. Only advance() runs the steps that have come due.
    // Swaps the candies of two neighbouring cells when the swap is valid, else plays it back.
    const std::vector<LevelEvent>& swap(double now, TilePostion a, TilePostion b);
    // An item button: extra moves adds five moves from one held item; the brush or scissors button selects its
    // tool, or unselects it when it is selected already; with none held the item is offered instead. Nothing
    // happens while the board is busy or the level is over.
    const std::vector<LevelEvent>& pressItem(double now, int id);
    // The selected tool on a cell, which spends one and unselects it. Only a plain candy takes a tool: on any
    // other cell, while the board is busy or the level is over, nothing happens and the tool stays selected. A
    // tool no longer held (spent elsewhere since) is unselected and nothing is spent.
    const std::vector<LevelEvent>& useTool(double now, TilePostion cell);
    // The failed level's continue: one extra-moves item gives five more moves and play goes on; with none held
    // the item is offered and nothing changes.
    const std::vector<LevelEvent>& continueWithExtraMoves(double now);
    // The count of an item the player holds changed outside the level's play (bought, or changed elsewhere).
    void setHeld(int id, int count) { _held.set(id, count); }
    // Adds delta to the moves left unless the result would be negative.
    const std::vector<LevelEvent>& addMoves(double now, int delta);
    // Runs every step due by now: chains, the 1 s no-move check and its reshuffle, the 10 s hint.
    const std::vector<LevelEvent>& advance(double now) {
        begin(now);
        runDue(_now);
        return _events;
    }
    // Points from outside the board's own rules (tests set scores that play cannot reach).
    const std::vector<LevelEvent>& addScore(double now, int delta);
    // The end-of-level rule, as run when the board comes to rest.
    const std::vector<LevelEvent>& checkLevelOver(double now);
    // Ends the level or lets it go on; going on arms the move checks again.
    const std::vector<LevelEvent>& setLevelOver(double now, bool over);
    // Events of the last command.
    const std::vector<LevelEvent>& events() const { return _events; }
    // A bot that reads no events turns them off.
    void setRecordEvents(bool on) { _record = on; }

    // Runs time on until the board is free, no chain runs and no notice waits for its reshuffle, or the level
    // is over; returns the game time reached. Bounded: a board that never settles stops after `most` seconds.
    double settle(double most = 600);
    // A bot's trial: what swapping a and b scores on a copy of the level (its random source reseeded first when a
    // seed is given), played with events off until the board is free as settle runs it (at most `most` seconds).
    // The copy stops as soon as the board is at rest with a move to make, or its chain's end will end the level:
    // from there settle adds no points. The level itself is left as it was.
    int trialScore(TilePostion a, TilePostion b, std::optional<long> seed = std::nullopt, double most = 600) const;

    // --- Queries
    const board::Board& board() const { return _board; }
    int level() const { return _level; }
    int score() const { return _score; }
    int movesLeft() const { return _moves; }
    int selectedItem() const { return _selectedItem; }
    const HeldItems& held() const { return _held; }
    bool busy() const { return _busy; }
    int runningChains() const { return _chains; }
    bool boardFree() const { return !_busy && _chains == 0; }
    bool levelOver() const { return _over; }
    // Stars of the ended level (0 failed); none while it goes on.
    std::optional<int> outcome() const;
    // The hint on show, and whether the no-move notice is.
    const std::optional<board::Triple>& shownHint() const { return _hint; }
    bool noMoveNotice() const { return _notice; }
    // The move the hint would show now.
    // The search runs once per board: the answer is kept until a candy is placed, cleared, swapped or falls.
    std::optional<board::Triple> hintMove() const;
    // Whether hintMove finds one (found without looking for the first when that is not yet known).
    bool hasMove() const {
        if (_hintVersion == _boardVersion) {
            return _hintCache.has_value();
        }
        return _hasMoveVersion == _boardVersion ? _hasMoveCache : searchMove();
    }
    bool isValidSwap(TilePostion a, TilePostion b) const;
    std::vector<Swap> legalSwaps() const;
    // The same swaps as masks, kept until the board changes: a swap then asks them rather than the rules, and a
    // copy of the level (a bot's trial) carries them along.
    const board::SwapSet& legalSwapSet() const {
        return _swapSetVersion == _boardVersion ? _swapSetCache : findSwapSet();
    }
    double now() const { return _now; }
    int reshuffles() const { return _reshuffles; }
    int hints() const { return _hints; }
    const LevelRandom& random() const { return _rng; }
    // Starts the random source afresh from seed: a bot's copy of the level draws refills it cannot foresee.
    void reseedRandom(long seed) { _rng.reseed(seed); }

private:
    long draw() { return _rng.next(); }
    // The searches behind hasMove and legalSwapSet when the board has changed since: they keep their answers.
    bool searchMove() const;
    const board::SwapSet& findSwapSet() const;
    int randomCandy();
    void begin(double now) {
        _events.clear();
        if (std::isfinite(now)) {
            _now = std::max(_now, now);  // time never goes back, and a time no clock can reach is not taken
        }
        _base = _now;
    }
    // Stamps the event and keeps it. Every caller tests _record first (`if (_record) record({...})`): with events
    // off the event is then never built, where a helper taking the event would build it before it could look.
    void record(const LevelEvent& e);
    void at(double due, StepKind kind, TilePostion cell = {}, int value = 0) { _steps.push(due, kind, cell, value); }
    // The time new steps are reckoned from: the running step's due time, else the present.
    double base() const { return _base; }
    void runDue(double now);
    // Runs the steps due by now; in a trial, says whether a fall and refill was among them.
    template <bool Trial>
    bool runSteps(double now);
    // settle's loop; a trial's also stops once trialAtRest says so.
    template <bool Trial>
    double settleSteps(double most);
    // In a trial after a fall and refill: whether the board is at rest for good. One chain runs and waits only for
    // its loop, which will find no run; no notice waits for its reshuffle; and either the board has a move or the
    // chain's end will end the level (neither the move check nor the chain's end then changes the score).
    bool trialAtRest();
    // The step's fields by value: nothing of the running step is on the stack for the call.
    template <bool Trial>
    void run(StepKind kind, TilePostion cell, int value);
    // The no-move check 1 s and the hint 10 s after play (re)starts.
    void armMoveChecks() { _steps.armChecks(base() + 1.0, base() + 10.0); }

    // Inline, as the cascade places and clears a few candies a step.
    void place(TilePostion c, int gid, PlacedBecause why) {
        _board.set(c, gid);
        ++_boardVersion;
        if (_record) recordPlaced(c, gid, why);
    }
    void clearOne(TilePostion c, int cause) {
        if (!board::isInMap(c)) {
            return;
        }
        const int gid = _board.at(c);
        if (gid == board::kHole || gid == board::kEmpty) {
            return;  // nothing to remove there
        }
        addToScore(board::kCellScore);
        const long picture = draw();  // the score picture's look, from the level's own sequence
        _board.set(c, board::kEmpty);
        ++_boardVersion;
        if (_record) recordCleared(c, gid, cause, static_cast<int>(picture % 4));
    }
    // clearOne for each cell with events off, the score, the random source and the board version kept in locals
    // meanwhile (the board's writes cannot change them) and the version moved once for them all.
    template <class Cells>
    void clearQuietly(const Cells& cells) {
        LevelRandom rng = _rng;
        int score = _score;
        bool cleared = false;
        for (TilePostion c : cells) {
            if (!board::isInMap(c)) {
                continue;
            }
            const int gid = _board.at(c);
            if (gid == board::kHole || gid == board::kEmpty) {
                continue;
            }
            score += board::kCellScore;
            rng.next();  // the score picture's look, drawn as clearOne draws it
            _board.set(c, board::kEmpty);
            cleared = true;
        }
        _rng = rng;
        _score = score;
        _boardVersion += cleared ? 1 : 0;
    }
    // Their events, built out of line: an event on their own stack would cost every call a stack guard, events
    // off too.
    [[gnu::noinline]] void recordPlaced(TilePostion c, int gid, PlacedBecause why);
    [[gnu::noinline]] void recordCleared(TilePostion c, int gid, int cause, int picture);
    // The same for the cascade's own steps: the fall with its moves, and the events of kinds with no fields.
    [[gnu::noinline]] void fallRecorded();
    [[gnu::noinline]] void recordAt(LevelEventKind kind, TilePostion cell);
    [[gnu::noinline]] void recordPair(LevelEventKind kind, TilePostion cell, TilePostion to, int value);
    void cleanTile(TilePostion p);
    void setOff(TilePostion p, int kind);
    void blast(TilePostion centre, int which);
    void sweep(int target);
    void makeSpecial(TilePostion c, int kind);
    void randomSpecial(int kind);
    void fallAndRefill();
    // In a trial, the run a trial has found already on this board is taken rather than looked for again.
    template <bool Trial>
    void loop();
    void beginChain() { ++_chains; }
    void endChain();
    void endOfLevelRule();
    void examineAtRest();
    void moveCheck();
    void showHint();
    void reshuffle();
    // Inline: every cleared candy scores.
    void addToScore(int delta) {
        _score += delta;
        if (_record) recordScore(delta);
    }
    [[gnu::noinline]] void recordScore(int delta);
    // Inline: every swap takes a move.
    void changeMoves(int delta) {
        const int n = _moves + delta;
        if (n < 0) {
            return;  // never below 0
        }
        _moves = n;
        if (_record) recordMoves(delta);
    }
    [[gnu::noinline]] void recordMoves(int delta);
    void changeLevelOver(bool over);
    void chooseTool(int id);
    void spend(int id);

    int _level = 1;
    int _levelMode = 1;
    std::array<int, 3> _targets{};
    board::Board _board;
    LevelRandom _rng;
    int _score = 0;
    int _moves = 0;
    int _selectedItem = 0;
    HeldItems _held;
    bool _busy = false;
    bool _over = false;
    int _chains = 0;
    TilePostion _colourBombCell;
    std::optional<board::Triple> _hint;
    bool _notice = false;
    double _now = 0;
    double _base = 0;                     // see base()
    std::optional<double> _reshuffleDue;  // while the notice shows
    StepQueue _steps;
    int _reshuffles = 0;
    int _hints = 0;
    std::vector<LevelEvent> _events;
    bool _record = true;
    // Counts every change to the board's candies, so the hint search is not run again on the same board.
    std::uint64_t _boardVersion = 0;
    mutable std::uint64_t _hintVersion = ~std::uint64_t{0};
    mutable std::optional<board::Triple> _hintCache;
    // Whether the board has a move at all, kept the same way for the checks that need no more.
    mutable std::uint64_t _hasMoveVersion = ~std::uint64_t{0};
    mutable bool _hasMoveCache = false;
    // The run the cascade loop starts from, kept the same way when a trial has looked for it already.
    std::uint64_t _runVersion = ~std::uint64_t{0};
    std::optional<TilePostion> _runCache;
    // The legal swaps, kept the same way.
    mutable std::uint64_t _swapSetVersion = ~std::uint64_t{0};
    mutable board::SwapSet _swapSetCache;
};

}  // namespace kelvo
