// StepQueue: the play step's timed steps waiting to run, kept in order of due time with their room inside, so that
// scheduling and running a step cost a few instructions and a copy of the level's play touches no heap.
#pragma once

#include "board/TilePostion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kelvo {

// What a step does when it runs (LevelPlay::run).
enum class StepKind : std::uint8_t { Clean, Fall, Loop, EndChain, BombFirst, BombSecond, Sweep, MoveCheck, Hint };

struct Step {
    double due;
    std::uint64_t order;  // arrival: of steps due at the same moment, the one scheduled first runs first
    StepKind kind;
    TilePostion cell;
    int value;
};

// Steps come out in order of due time and, among those due within kSlack of the earliest, of arrival. Held
// sorted by due time, earliest first from a moving head, so the next step is nearly always the first and taking it
// moves nothing, and a new step walks back only past the few due after it (the two move checks, mostly). A level
// holds a handful at once (the two move checks and up to five steps for each chain running): the room inside
// takes far more, and a queue that outgrows it moves to the heap.
class StepQueue {
public:
    // Steps due within this much of each other are due at the same moment (game time is a sum of equal frame steps).
    static constexpr double kSlack = 1e-6;

    StepQueue() = default;
    StepQueue(const StepQueue& other) { copyFrom(other); }
    StepQueue& operator=(const StepQueue& other) {
        if (this != &other) {
            copyFrom(other);
        }
        return *this;
    }
    ~StepQueue() = default;

    void push(double due, StepKind kind, TilePostion cell, int value) {
        if (_end == _capacity) {
            makeRoom();
        }
        Step* first = _items + _head;
        Step* at = _items + _end;
        while (at != first && at[-1].due > due) {
            *at = at[-1];
            --at;
        }
        *at = {due, _arrivals++, kind, cell, value};
        ++_end;
    }

    bool empty() const { return _head == _end; }
    std::size_t size() const { return _end - _head; }
    // The earliest due time; only on a queue that is not empty.
    double firstDue() const { return _items[_head].due; }

    // Takes the step that runs next: of those due within kSlack of the earliest, the one that came first. Only on
    // a queue that is not empty.
    Step take() {
        Step* first = _items + _head;
        Step* best = first;
        const double moment = first->due + kSlack;
        for (Step* s = first + 1; s != _items + _end && s->due <= moment; ++s) {
            if (s->order < best->order) {
                best = s;
            }
        }
        const Step step = *best;
        std::copy_backward(first, best, best + 1);
        ++_head;
        return step;
    }

    // Drops every step of either kind (the two move checks go together), in one pass.
    void cancel(StepKind kind, StepKind other) {
        Step* first = _items + _head;
        const auto end =
            std::remove_if(first, _items + _end, [&](const Step& s) { return s.kind == kind || s.kind == other; });
        _end = static_cast<std::size_t>(end - _items);
    }
    bool pending(StepKind kind) const {
        return std::any_of(_items + _head, _items + _end, [&](const Step& s) { return s.kind == kind; });
    }

private:
    static constexpr std::size_t kRoom = 32;

    // The steps move to the front of the room; a room at least half full doubles first.
    void makeRoom() {
        const std::size_t n = size();
        Step* items = _items;
        if (2 * n >= _capacity) {
            const std::size_t capacity = 2 * _capacity;
            std::unique_ptr<Step[]> heap(new Step[capacity]);
            items = heap.get();
            std::copy(_items + _head, _items + _end, items);
            _heap = std::move(heap);
            _capacity = capacity;
        } else {
            std::copy(_items + _head, _items + _end, items);
        }
        _items = items;
        _head = 0;
        _end = n;
    }

    void copyFrom(const StepQueue& other) {
        const std::size_t n = other.size();
        if (n > _capacity) {
            _heap.reset(new Step[other._capacity]);
            _items = _heap.get();
            _capacity = other._capacity;
        }
        std::copy(other._items + other._head, other._items + other._end, _items);
        _head = 0;
        _end = n;
        _arrivals = other._arrivals;
    }

    // The room is left unwritten until a step is put there: a new or copied queue costs only what it holds.
    union Room {
        Room() {}
        Step items[kRoom];
    };
    static_assert(std::is_trivially_copyable_v<Step> && std::is_trivially_destructible_v<Step>);

    Room _room;
    std::unique_ptr<Step[]> _heap;  // only once more than kRoom steps wait at once
    Step* _items = _room.items;
    std::size_t _head = 0;  // the waiting steps are _items[_head, _end)
    std::size_t _end = 0;
    std::size_t _capacity = kRoom;
    std::uint64_t _arrivals = 0;
};

}  // namespace kelvo
