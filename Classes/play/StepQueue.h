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
// sorted by due time, latest first, so the next step is nearly always the last one and taking it moves nothing;
// a new step walks past the few due before it. A level holds a handful at once (the two move checks and a step
// or five for each chain running): the room inside takes far more, and a queue that outgrows it moves to the heap.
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
        if (_size == _capacity) {
            grow();
        }
        std::size_t i = _size;
        while (i > 0 && _items[i - 1].due <= due) {
            _items[i] = _items[i - 1];
            --i;
        }
        _items[i] = {due, _arrivals++, kind, cell, value};
        ++_size;
    }

    bool empty() const { return _size == 0; }
    std::size_t size() const { return _size; }
    // The earliest due time; only on a queue that is not empty.
    double firstDue() const { return _items[_size - 1].due; }

    // Takes the step that runs next: of those due within kSlack of the earliest, the one that came first. Only on
    // a queue that is not empty.
    Step take() {
        std::size_t best = _size - 1;
        const double moment = _items[best].due + kSlack;
        for (std::size_t i = best; i-- > 0 && _items[i].due <= moment;) {
            if (_items[i].order < _items[best].order) {
                best = i;
            }
        }
        const Step step = _items[best];
        std::copy(_items + best + 1, _items + _size, _items + best);
        --_size;
        return step;
    }

    // Drops every step of the kind.
    void cancel(StepKind kind) {
        const auto end = std::remove_if(_items, _items + _size, [&](const Step& s) { return s.kind == kind; });
        _size = static_cast<std::size_t>(end - _items);
    }
    bool pending(StepKind kind) const {
        return std::any_of(_items, _items + _size, [&](const Step& s) { return s.kind == kind; });
    }

private:
    static constexpr std::size_t kRoom = 32;

    void grow() {
        const std::size_t capacity = 2 * _capacity;
        std::unique_ptr<Step[]> heap(new Step[capacity]);
        std::copy(_items, _items + _size, heap.get());
        _heap = std::move(heap);
        _items = _heap.get();
        _capacity = capacity;
    }

    void copyFrom(const StepQueue& other) {
        _arrivals = other._arrivals;
        _size = 0;
        if (other._size > _capacity) {
            _heap.reset(new Step[other._capacity]);
            _items = _heap.get();
            _capacity = other._capacity;
        }
        std::copy(other._items, other._items + other._size, _items);
        _size = other._size;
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
    std::size_t _size = 0;
    std::size_t _capacity = kRoom;
    std::uint64_t _arrivals = 0;
};

}  // namespace kelvo
