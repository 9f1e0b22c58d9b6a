// StepQueue: the play step's timed steps waiting to run, kept in order of due time with their room inside, so that
// scheduling and running a step cost a few instructions and a copy of the level's play touches no heap.
#pragma once

#include "board/TilePostion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

namespace kelvo {

// What a step does when it runs (LevelPlay::run).
enum class StepKind : std::uint8_t { Clean, Fall, Loop, EndChain, BombFirst, BombSecond, Sweep, MoveCheck, Hint };

// A step as a chain schedules it; the queue adds its arrival.
struct ChainStep {
    double due;
    StepKind kind;
    TilePostion cell{};
    int value = 0;
};

struct Step {
    double due;
    std::uint64_t order;  // arrival: of steps due at the same moment, the one scheduled first runs first
    StepKind kind;
    TilePostion cell;
    int value;
};

// Steps come out in order of due time and, among those due within kSlack of the earliest, of arrival. The chain
// steps are held sorted by due time, earliest first from a moving head, so the next step is nearly always the
// first and taking it moves nothing, and a new step walks back only past the few due after it. The two move
// checks (MoveCheck, Hint), armed and cancelled together on every swap and due long after the chain steps, wait
// in slots of their own: arming or cancelling them touches no chain step, and a chain step pushed behind them
// walks past nothing. A level holds a handful of chain steps at once (up to five for each chain running): the
// room inside takes far more, and a queue that outgrows it moves to the heap.
class StepQueue {
public:
    // Steps due within this much of each other are due at the same moment (game time is a sum of equal frame steps).
    static constexpr double kSlack = 1e-6;

    StepQueue() { _end->due = kNever; }
    StepQueue(const StepQueue& other) { copyFrom(other); }
    StepQueue& operator=(const StepQueue& other) {
        if (this != &other) {
            copyFrom(other);
        }
        return *this;
    }
    ~StepQueue() = default;

    // A chain step (any kind but the two move checks, which armChecks() takes).
    void push(double due, StepKind kind, TilePostion cell, int value) {
        if (_end == _limit) {
            makeRoom(1);
        }
        Step* at = _end;
        while (at != _head && at[-1].due > due) {
            *at = at[-1];
            --at;
        }
        *at = {due, _arrivals++, kind, cell, value};
        ++_end;
        _end->due = kNever;
        _first = std::min(_first, due);
    }

    // The steps of one chain, due in the order given, each later than the one before, as if pushed one by one.
    // They are written after the last step waiting, where they nearly always belong; when some waiting step is
    // due after the first of them, they are then walked back into place, each as push would have put it.
    template <std::size_t N>
    [[gnu::always_inline]] void pushChain(const ChainStep (&steps)[N]) {
        if (static_cast<std::size_t>(_limit - _end) < N) {
            makeRoom(N);
        }
        Step* const from = _end;
        for (const ChainStep& s : steps) {
            *_end++ = {s.due, _arrivals++, s.kind, s.cell, s.value};
        }
        _end->due = kNever;
        if (from != _head && from[-1].due > steps[0].due) {
            sortIn(from);
        }
        _first = std::min(_first, steps[0].due);
    }

    // Arms the two move checks afresh, the no-move check first (so it arrives first), dropping any still waiting.
    void armChecks(double moveCheckDue, double hintDue) {
        _check[0] = {moveCheckDue, _arrivals++};
        _check[1] = {hintDue, _arrivals++};
        _checksDue = std::min(moveCheckDue, hintDue);
        updateFirst();
    }
    // Drops both move checks.
    void cancelChecks() {
        _check[0].due = kNever;
        _check[1].due = kNever;
        _checksDue = kNever;
        updateFirst();
    }
    bool pending(StepKind kind) const {
        if (kind == StepKind::MoveCheck || kind == StepKind::Hint) {
            return _check[kind == StepKind::Hint ? 1 : 0].due != kNever;
        }
        return std::any_of(_head, _end, [&](const Step& s) { return s.kind == kind; });
    }

    // Whether the only chain step waiting is one of this kind (the move checks aside).
    bool onlyChainStep(StepKind kind) const { return _end - _head == 1 && _head->kind == kind; }

    bool empty() const { return _first == kNever; }
    std::size_t size() const {
        return static_cast<std::size_t>(_end - _head) + (_check[0].due != kNever ? 1 : 0) +
               (_check[1].due != kNever ? 1 : 0);
    }
    // The earliest due time; infinity on an empty queue.
    double firstDue() const { return _first; }

    // Takes the step that runs next: of those due within kSlack of the earliest, the one that came first. Only on
    // a queue that is not empty. The step is read through the pointer before the queue changes again. Nearly
    // always the first chain step is the only step due at its moment (the checks wait a second or more, and chain
    // steps are T apart): it is then taken straight from the head.
    [[gnu::always_inline]] const Step* take() {
        Step* const first = _head;
        const double moment = _first + kSlack;
        if (_checksDue > moment && first[1].due > moment) [[likely]] {
            _head = first + 1;
            _first = std::min(first[1].due, _checksDue);
            return first;
        }
        return takeAmong(moment);
    }

private:
    static constexpr std::size_t kRoom = 32;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Check {
        double due = kNever;  // kNever: not armed
        std::uint64_t order = 0;
    };

    // take() when more than one step is due at the moment, or a move check is: the step is copied to _taken.
    [[gnu::noinline]] const Step* takeAmong(double moment) {
        Step* const first = _head;
        Step* best = nullptr;
        for (Step* s = first; s != _end && s->due <= moment; ++s) {
            if (best == nullptr || s->order < best->order) {
                best = s;
            }
        }
        int check = -1;
        for (int i = 0; i < 2; ++i) {
            if (_check[i].due <= moment && (check < 0 ? best == nullptr || _check[i].order < best->order
                                                      : _check[i].order < _check[check].order)) {
                check = i;
            }
        }
        if (check >= 0) {
            _taken = {_check[check].due, _check[check].order, check == 0 ? StepKind::MoveCheck : StepKind::Hint, {}, 0};
            _check[check].due = kNever;
            _checksDue = std::min(_check[0].due, _check[1].due);
        } else {
            _taken = *best;
            std::copy_backward(first, best, best + 1);
            ++_head;
        }
        updateFirst();
        return &_taken;
    }

    // Moves each step of [from, _end), in order, back past the steps before it that are due after it: [_head,
    // from) is in order, and so is the whole list after.
    [[gnu::noinline]] void sortIn(Step* from) {
        for (Step* p = from; p != _end; ++p) {
            const Step s = *p;
            Step* at = p;
            while (at != _head && at[-1].due > s.due) {
                *at = at[-1];
                --at;
            }
            *at = s;
        }
    }

    // The mark after the last step (or the first of none) is due never.
    void updateFirst() { _first = std::min(_head->due, _checksDue); }

    // Makes room for `more` steps after the last and the mark: the steps move to the front of the room; a room at
    // least half full, or too small for them, doubles first (until they fit).
    void makeRoom(std::size_t more) {
        const std::size_t n = static_cast<std::size_t>(_end - _head);
        std::size_t capacity = static_cast<std::size_t>(_limit - _items) + 1;
        Step* items = _items;
        if (2 * n >= capacity || n + more >= capacity) {
            do {
                capacity *= 2;
            } while (n + more >= capacity);
            std::unique_ptr<Step[]> heap(new Step[capacity]);
            items = heap.get();
            std::copy(_head, _end, items);
            _heap = std::move(heap);
            _limit = items + capacity - 1;
        } else {
            std::copy(_head, _end, items);
        }
        _items = items;
        _head = items;
        _end = items + n;
        _end->due = kNever;
    }

    void copyFrom(const StepQueue& other) {
        const std::size_t n = static_cast<std::size_t>(other._end - other._head);
        if (n > static_cast<std::size_t>(_limit - _items)) {
            const std::size_t capacity = static_cast<std::size_t>(other._limit - other._items) + 1;
            _heap.reset(new Step[capacity]);
            _items = _heap.get();
            _limit = _items + capacity - 1;
        }
        std::copy(other._head, other._end, _items);
        _head = _items;
        _end = _items + n;
        _end->due = kNever;
        _arrivals = other._arrivals;
        _check[0] = other._check[0];
        _check[1] = other._check[1];
        _checksDue = other._checksDue;
        _first = other._first;
    }

    // The room is left unwritten until a step is put there: a new or copied queue costs only what it holds.
    union Room {
        Room() {}
        Step items[kRoom];
    };
    static_assert(std::is_trivially_copyable_v<Step> && std::is_trivially_destructible_v<Step>);

    Room _room;
    std::unique_ptr<Step[]> _heap;           // only once more than kRoom steps wait at once
    Step* _items = _room.items;              // the room in use; its last place, _limit, is kept for the mark
    Step* _limit = _room.items + kRoom - 1;  // after the last step
    Step* _head = _room.items;               // the waiting chain steps are [_head, _end), the mark at _end
    Step* _end = _room.items;
    std::uint64_t _arrivals = 0;
    Check _check[2];             // the no-move check and the hint
    double _checksDue = kNever;  // the earlier of the two
    double _first = kNever;      // the earliest due time of all
    Step _taken{};               // the step takeAmong took
};

}  // namespace kelvo
