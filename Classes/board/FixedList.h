// FixedList: a list with its room inside (no heap), for the board's cell lists whose longest length is known.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace kelvo {

// Reads like a std::vector (size, indexing, iteration, comparison with a vector) and converts to one, so
// callers that keep a list can still hold a std::vector. Capacity is the longest list the rules can make; an
// element beyond it is dropped rather than written past the end. The room past the last element is left
// unwritten: a new list costs nothing however long it may grow, and a copy copies only what it holds.
template <class T, std::size_t Capacity>
class FixedList {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    FixedList() {}
    FixedList(const FixedList& other) { append(other); }
    FixedList& operator=(const FixedList& other) {
        if (this != &other) {
            _size = 0;
            append(other);
        }
        return *this;
    }
    FixedList(std::initializer_list<T> items) {
        for (const T& item : items) {
            push_back(item);
        }
    }

    void push_back(const T& item) {
        if (_size < Capacity) {
            ::new (static_cast<void*>(_room.items + _size)) T(item);
            ++_size;
        }
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(T(static_cast<Args&&>(args)...));
    }
    void clear() { _size = 0; }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    static constexpr std::size_t capacity() { return Capacity; }
    T& operator[](std::size_t i) { return _room.items[i]; }
    const T& operator[](std::size_t i) const { return _room.items[i]; }
    T* data() { return _room.items; }
    const T* data() const { return _room.items; }
    T* begin() { return _room.items; }
    T* end() { return _room.items + _size; }
    const T* begin() const { return _room.items; }
    const T* end() const { return _room.items + _size; }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const FixedList& a, const FixedList& b) { return equal(a, b.begin(), b.size()); }
    friend bool operator==(const FixedList& a, const std::vector<T>& b) { return equal(a, b.data(), b.size()); }

private:
    static bool equal(const FixedList& a, const T* b, std::size_t n) {
        if (a._size != n) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!(a[i] == b[i])) {
                return false;
            }
        }
        return true;
    }

    void append(const FixedList& other) {
        for (const T& item : other) {
            push_back(item);
        }
    }

    // Elements are made in place as they are added; the union keeps them from being made before.
    union Room {
        Room() {}
        T items[Capacity];
    };
    Room _room;
    std::size_t _size = 0;
};

}  // namespace kelvo
