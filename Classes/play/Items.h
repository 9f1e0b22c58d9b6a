// Items: the ids of the items a player holds and spends (in the level, before it, in the shop), and the counts
// of the three a level's own buttons use.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace kelvo {

// The stored key of an item is "levelId" + its id; the level's item buttons carry it as their tag.
enum ItemId : int {
    kItemExtraMoves = 1001,         // jiawubu: five more moves, or the failed level's continue
    kItemBrush = 1002,              // shuazi: turns a plain candy into a random special of its colour
    kItemScissors = 1003,           // jiandao: cuts a plain candy out of the board
    kItemLineBooster = 1005,        // before the level: a random line candy or bomb
    kItemColourBombBooster = 1006,  // before the level: a colour bomb
};

// The level's three button items: how many of each the player holds.
class HeldItems {
public:
    HeldItems() = default;
    HeldItems(int extraMoves, int brush, int scissors) : _counts{extraMoves, brush, scissors} {}

    // Any other id holds nothing and takes no count.
    int count(int id) const {
        const std::optional<std::size_t> i = slot(id);
        return i ? _counts[*i] : 0;
    }
    void set(int id, int n) {
        if (const std::optional<std::size_t> i = slot(id)) {
            _counts[*i] = n;
        }
    }
    bool operator==(const HeldItems&) const = default;

private:
    static std::optional<std::size_t> slot(int id) {
        if (id < kItemExtraMoves || id > kItemScissors) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(id - kItemExtraMoves);
    }
    std::array<int, 3> _counts{};
};

inline bool isTool(int id) { return id == kItemBrush || id == kItemScissors; }

}  // namespace kelvo
