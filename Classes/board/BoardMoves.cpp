// BoardMoves: move search: valid swaps, every legal swap, and the window patterns of a possible move.
#include "board/BoardMoves.h"

#include "board/BoardMasks.h"
#include "board/BoardRulesDetail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace kelvo::board {

using namespace detail;

namespace {

// Whether the cells of a colour, m, hold a line of three through p (which m holds). The lines of three start
// where m and its neighbours one and two along are set; p lies on one that starts at p or one or two before it.
// The clear bits above each column keep a column's line from running into the next, and a shift past the first
// column or row drops the bit.
bool lineThrough(CellMask m, TilePostion p) {
    const CellMask bit = cellBit(p.x, p.y);
    const CellMask across = m & (m >> kMaskStride) & (m >> (2 * kMaskStride));
    const CellMask downwards = m & (m >> 1) & (m >> 2);
    return ((across & (bit | bit >> kMaskStride | bit >> (2 * kMaskStride))) |
            (downwards & (bit | bit >> 1 | bit >> 2))) != 0;
}

}  // namespace

bool isValidSwap(const Board& b, TilePostion a, TilePostion c) {
    if (!isInMap(a) || !isInMap(c)) {
        return false;
    }
    const int ga = b.at(a);
    const int gc = b.at(c);
    if (ga == kHole || ga == kEmpty || gc == kHole || gc == kEmpty) {
        return false;
    }
    if (ga == kColourBomb || gc == kColourBomb) {
        return true;
    }
    if (b.slot(kOddSlot) == 0) {
        // Each candy's colour as the swapped board holds it: the candy's run is a match when it is a line of three,
        // since the candy itself is removable.
        const int ka = slotOf(ga);
        const int kc = slotOf(gc);
        const CellMask bitA = cellBit(a.x, a.y);
        const CellMask bitC = cellBit(c.x, c.y);
        auto colourAfter = [&](int k) {
            const CellMask cells = b.slot(k) | (k == 4 ? b.slot(kBombSlot) : 0);
            return (cells & ~(bitA | bitC)) | (ka == k ? bitC : 0) | (kc == k ? bitA : 0);
        };
        return lineThrough(colourAfter(ka), c) || lineThrough(colourAfter(kc), a);
    }
    // The board as it would be after the swap, read without writing a copy.
    auto swapped = [&](int x, int y) {
        if (x == a.x && y == a.y) {
            return gc;
        }
        if (x == c.x && y == c.y) {
            return ga;
        }
        return valueAt(b.candy, x, y);
    };
    return runsMatch(a, swapped) || runsMatch(c, swapped);
}

namespace {

// Every valid swap, one candidate at a time: for boards holding values the masks leave out.
SwapSet legalSwapsOneByOne(const Board& b) {
    SwapSet swaps;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (isValidSwap(b, {x, y}, {x + 1, y})) {
                swaps.right |= cellBit(x, y);
            }
            if (isValidSwap(b, {x, y}, {x, y + 1})) {
                swaps.down |= cellBit(x, y);
            }
        }
    }
    return swaps;
}

// The cells whose swap with the right neighbour and with the one below is valid. Two candies of one colour swap
// into the board as it is: valid when either lies in a line. Two of different colours each make their lines where
// they arrive: a line across the move (one on each side, or two on one side) or two more beyond, along it; the
// cell a candy leaves then holds the other colour and adds to no line of its own.
//
// Every test compares two cells' colours, so the search reads the board as twelve masks of equal pairs: eq(dx, dy)
// holds the cells whose colour the cell (dx, dy) away shares (ColourPlanes::same). Each pair a test asks of holds
// one of the two swapped cells, which the last step requires to hold candies, so no pair needs the candy mask.
struct ValidSwaps {
    CellMask right = 0;
    CellMask down = 0;

    explicit ValidSwaps(const ColourPlanes& q) {
        const Halves e10 = q.same<1, 0>(), e01 = q.same<0, 1>();
        const Halves e20 = q.same<2, 0>(), e30 = q.same<3, 0>(), e02 = q.same<0, 2>(), e03 = q.same<0, 3>();
        const Halves e11 = q.same<1, 1>(), e12 = q.same<1, 2>(), e21 = q.same<2, 1>();
        const Halves e1m1 = q.same<1, -1>(), e1m2 = q.same<1, -2>(), e2m1 = q.same<2, -1>();

        // Swap with the right neighbour q: q's candy arriving at p makes a line down through p, or one with the two
        // cells to p's left; p's candy arriving at q one down through q, or one with the two to q's right. Each
        // term says that a cell shares the arriving candy's colour.
        const Halves pairsAcross = q.candy & at<1, 0>(q.candy);
        Halves r;
        {
            const Halves above = at<0, -1>(e11), above2 = at<0, -2>(e12);  // p's upper neighbours vs q
            const Halves below = at<0, 1>(e1m1), below2 = at<0, 2>(e1m2);  // p's lower neighbours vs q
            const Halves left = at<-1, 0>(e20), left2 = at<-2, 0>(e30);    // p's left neighbours vs q
            const Halves intoP = (above & (above2 | below)) | (below & below2) | (left & left2);
            const Halves intoQ = (e1m1 & (e1m2 | e11)) | (e11 & e12) | (e20 & e30);  // q's neighbours vs p
            r = pairsAcross & (intoP | intoQ);
        }
        // Swap with the neighbour below, the same across the diagonal.
        const Halves pairsDown = q.candy & at<0, 1>(q.candy);
        Halves d;
        {
            const Halves leftOf = at<-1, 0>(e11), leftOf2 = at<-2, 0>(e21);  // p's left neighbours vs q
            const Halves rightOf = at<0, 1>(e1m1), rightOf2 = at<0, 1>(e2m1);
            const Halves up = at<0, -1>(e02), up2 = at<0, -2>(e03);
            const Halves intoP = (leftOf & (leftOf2 | rightOf)) | (rightOf & rightOf2) | (up & up2);
            const Halves qLeft = at<-1, 1>(e1m1), qLeft2 = at<-2, 1>(e2m1);  // q's neighbours vs p
            const Halves intoQ = (qLeft & (qLeft2 | e11)) | (e11 & e21) | (e02 & e03);
            d = pairsDown & (intoP | intoQ);
        }
        // A swap with the colour bomb is always valid.
        if (any(q.bomb)) {
            r |= pairsAcross & (q.bomb | at<1, 0>(q.bomb));
            d |= pairsDown & (q.bomb | at<0, 1>(q.bomb));
        }
        // Two candies of one colour swap into the board as it is: valid when either lies in one of its own lines,
        // which a board at rest has none of. The lines' first cells (three cells without a candy share code 0 too).
        const Halves across = q.candy & e10 & at<1, 0>(e10);
        const Halves downwards = q.candy & e01 & at<0, 1>(e01);
        if (any(across | downwards)) {
            const Halves lines = across | at<-1, 0>(across) | at<-2, 0>(across) | downwards | at<0, -1>(downwards) |
                                 at<0, -2>(downwards);
            r |= pairsAcross & e10 & (lines | at<1, 0>(lines));
            d |= pairsDown & e01 & (lines | at<0, 1>(lines));
        }
        right = maskOf(r);
        down = maskOf(d);
    }
};

}  // namespace

SwapSet legalSwapSet(const Board& b) {
    if (b.slot(kOddSlot) != 0) {
        return legalSwapsOneByOne(b);
    }
    const ValidSwaps valid{ColourPlanes(b)};
    return {valid.right, valid.down};
}

namespace {

// The set bits of two masks, counted without the popcount instruction (the baseline x86-64 build lacks it, and
// the library's fallback is a call). The four words' counts are summed part way: two words' four-bit counts (at
// most 8) still fit a nibble, and the two pairs' byte counts (at most 32) a byte, so the bytes are summed by one
// product instead of four. The total must fit the top byte: the swap masks hold at most 72 cells each.
int bitCount(CellMask a, CellMask b) {
    auto nibbles = [](std::uint64_t v) {
        v -= (v >> 1) & 0x5555555555555555ULL;
        return (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    };
    auto bytes = [](std::uint64_t v) { return (v & 0x0f0f0f0f0f0f0f0fULL) + ((v >> 4) & 0x0f0f0f0f0f0f0f0fULL); };
    const std::uint64_t low = nibbles(static_cast<std::uint64_t>(a)) + nibbles(static_cast<std::uint64_t>(b));
    const std::uint64_t high =
        nibbles(static_cast<std::uint64_t>(a >> 64)) + nibbles(static_cast<std::uint64_t>(b >> 64));
    return static_cast<int>(((bytes(low) + bytes(high)) * 0x0101010101010101ULL) >> 56);
}

// The set bits of each nine-bit column.
constexpr auto kRowCount = [] {
    std::array<std::uint8_t, 512> counts{};
    for (std::size_t rows = 0; rows < counts.size(); ++rows) {
        counts[rows] = static_cast<std::uint8_t>(std::popcount(rows));
    }
    return counts;
}();

}  // namespace

int SwapSet::size() const { return bitCount(right, down); }

Swap SwapSet::nth(int i) const {
    // Whole columns are skipped by their count; within the column the swaps run row by row, right before down.
    CellMask h = right;
    CellMask v = down;
    for (int x = 0;; ++x, h >>= kMaskStride, v >>= kMaskStride) {
        const std::uint32_t hx = static_cast<std::uint32_t>(h) & 0x1ffU;
        const std::uint32_t vx = static_cast<std::uint32_t>(v) & 0x1ffU;
        const int n = kRowCount[hx] + kRowCount[vx];
        if (i >= n) {
            i -= n;
            continue;
        }
        for (std::uint32_t rows = hx | vx;; rows &= rows - 1) {
            const int y = std::countr_zero(rows);
            if ((hx >> y & 1U) != 0 && i-- == 0) {
                return {{x, y}, {x + 1, y}};
            }
            if ((vx >> y & 1U) != 0 && i-- == 0) {
                return {{x, y}, {x, y + 1}};
            }
        }
    }
}

SwapList legalSwaps(const Board& b) {
    const SwapSet valid = legalSwapSet(b);
    SwapList swaps;
    // The masks move down one column a step: a shift by a constant costs less than one by x.
    CellMask right = valid.right;
    CellMask down = valid.down;
    for (int x = 0; (right | down) != 0; ++x, right >>= kMaskStride, down >>= kMaskStride) {
        const std::uint32_t h = static_cast<std::uint32_t>(right) & 0x1ffU;
        const std::uint32_t v = static_cast<std::uint32_t>(down) & 0x1ffU;
        for (std::uint32_t rows = h | v; rows != 0; rows &= rows - 1) {
            const int y = std::countr_zero(rows);
            if ((h >> y & 1U) != 0) {
                swaps.push_back({{x, y}, {x + 1, y}});
            }
            if ((v >> y & 1U) != 0) {
                swaps.push_back({{x, y}, {x, y + 1}});
            }
        }
    }
    return swaps;
}

namespace {

struct Pattern {
    int dr, dc;                // destination entry
    std::array<int, 6> cells;  // three entries as (r, c) pairs
};

// Window A (3 x 2): horizontal runs made by a vertical step.
constexpr std::array<Pattern, 6> kPatternsA = {{
    {2, 0, {0, 0, 1, 0, 2, 1}},
    {2, 1, {0, 1, 1, 1, 2, 0}},
    {0, 0, {0, 1, 1, 0, 2, 0}},
    {0, 1, {0, 0, 1, 1, 2, 1}},
    {1, 0, {0, 0, 1, 1, 2, 0}},
    {1, 1, {0, 1, 1, 0, 2, 1}},
}};
// Window B (2 x 3): vertical runs made by a horizontal step.
constexpr std::array<Pattern, 6> kPatternsB = {{
    {1, 2, {1, 0, 1, 1, 0, 2}},
    {0, 2, {0, 0, 0, 1, 1, 2}},
    {1, 0, {0, 0, 1, 1, 1, 2}},
    {0, 0, {1, 0, 0, 1, 0, 2}},
    {0, 1, {0, 0, 1, 1, 0, 2}},
    {1, 1, {1, 0, 0, 1, 1, 2}},
}};
// Window C (4 x 1): a row with a gap.
constexpr std::array<Pattern, 2> kPatternsC = {{
    {0, 2, {0, 0, 0, 1, 0, 3}},
    {0, 1, {0, 0, 0, 2, 0, 3}},
}};
// Window D (1 x 4): a column with a gap.
constexpr std::array<Pattern, 2> kPatternsD = {{
    {2, 0, {0, 0, 1, 0, 3, 0}},
    {1, 0, {0, 0, 2, 0, 3, 0}},
}};

template <std::size_t N>
std::optional<Triple> tryPatterns(const Board& b, const std::array<Pattern, N>& patterns, const Window& win) {
    auto entry = [&](int r, int c) { return win[ix(r)][ix(c)]; };
    for (const Pattern& pt : patterns) {
        const Triple cells{entry(pt.cells[0], pt.cells[1]), entry(pt.cells[2], pt.cells[3]),
                           entry(pt.cells[4], pt.cells[5])};
        if (tileIsNotNull(b, entry(pt.dr, pt.dc)) && isEqual(b, cells[0], cells[1], cells[2])) {
            return cells;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Triple> comparePattern(const Board& b, int n, int m, const Window& win) {
    if (n == 2 && m == 3) {
        return tryPatterns(b, kPatternsA, win);
    }
    if (n == 3 && m == 2) {
        return tryPatterns(b, kPatternsB, win);
    }
    if (n == 4 && m == 1) {
        return tryPatterns(b, kPatternsC, win);
    }
    if (n == 1 && m == 4) {
        return tryPatterns(b, kPatternsD, win);
    }
    return std::nullopt;
}

namespace {

// The move search reads each cell once into a key: its colour when it holds a candy, kNoCandy otherwise.
constexpr int kNoCandy = kColours;
using Keys = std::array<std::array<int, kSize>, kSize>;

// A value's key at a playable cell, looked up for the values boards hold (the emptied cell's is kNoCandy).
constexpr auto kKeyOfValue = [] {
    std::array<std::uint8_t, kKeyedValues + 1> keys{};
    keys[0] = kNoCandy;
    for (int v = 0; v < kKeyedValues; ++v) {
        keys[ix(v + 1)] = static_cast<std::uint8_t>(v % kColours);
    }
    return keys;
}();

void keysOfColumn(const Board& b, int x, Keys& keys) {
    for (int y = 0; y < kSize; ++y) {
        const int v = valueAt(b.candy, x, y);
        const int key =
            static_cast<unsigned>(v + 1) <= static_cast<unsigned>(kKeyedValues) ? kKeyOfValue[ix(v + 1)] : v % kColours;
        keys[ix(x)][ix(y)] = b.cell[ix(x)][ix(y)] != 0 ? key : kNoCandy;
    }
}

Keys keysOf(const Board& b) {
    Keys keys;
    for (int x = 0; x < kSize; ++x) {
        keysOfColumn(b, x, keys);
    }
    return keys;
}

// A pattern as cell offsets from the window's anchor: the destination, then the three cells.
struct Offsets {
    std::array<int, 2> dest;
    std::array<int, 6> cells;
};

// In the windows of four in a line (C and D) entry (r, c) is the cell c to the right of the anchor and r below
// it; in the others (A and B) it is the cell r to the right and c below.
template <std::size_t N>
constexpr std::array<Offsets, N> offsetsOf(const std::array<Pattern, N>& patterns, bool lineWindow) {
    auto cell = [lineWindow](int r, int c) { return lineWindow ? std::array<int, 2>{c, r} : std::array<int, 2>{r, c}; };
    std::array<Offsets, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const Pattern& pt = patterns[i];
        out[i].dest = cell(pt.dr, pt.dc);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::array<int, 2> o = cell(pt.cells[2 * k], pt.cells[2 * k + 1]);
            out[i].cells[2 * k] = o[0];
            out[i].cells[2 * k + 1] = o[1];
        }
    }
    return out;
}

constexpr auto kOffsetsA = offsetsOf(kPatternsA, false);
constexpr auto kOffsetsB = offsetsOf(kPatternsB, false);
constexpr auto kOffsetsC = offsetsOf(kPatternsC, true);
constexpr auto kOffsetsD = offsetsOf(kPatternsD, true);

// The first pattern of the set whose destination holds a candy and whose three cells share a colour. The
// window lies inside the grid (the caller checks its anchor).
template <std::size_t N>
[[gnu::always_inline]] inline std::optional<Triple> tryOffsets(const Keys& keys, int x, int y,
                                                               const std::array<Offsets, N>& set) {
    auto key = [&](int dx, int dy) { return keys[ix(x + dx)][ix(y + dy)]; };
    for (const Offsets& o : set) {
        // The colour test first: on most boards it alone turns a pattern down.
        const int k0 = key(o.cells[0], o.cells[1]);
        if (key(o.cells[2], o.cells[3]) != k0 || key(o.cells[4], o.cells[5]) != k0 || k0 == kNoCandy ||
            key(o.dest[0], o.dest[1]) == kNoCandy) {
            continue;
        }
        return Triple{TilePostion{x + o.cells[0], y + o.cells[1]}, TilePostion{x + o.cells[2], y + o.cells[3]},
                      TilePostion{x + o.cells[4], y + o.cells[5]}};
    }
    return std::nullopt;
}

// The windows anchored at (x, y) in order: 3 x 2, 2 x 3, the row of four, the column of four. A window that
// would reach past the grid is not tried.
[[gnu::always_inline]] inline std::optional<Triple> searchAt(const Keys& keys, int x, int y) {
    if (x <= 6 && y <= 7) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsA)) {
            return t;
        }
    }
    if (x <= 7 && y <= 6) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsB)) {
            return t;
        }
    }
    if (x <= 5) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsC)) {
            return t;
        }
    }
    if (y <= 5) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsD)) {
            return t;
        }
    }
    return std::nullopt;
}

// --- The move search over the kept masks: each pattern tested at every anchor at once.

// A pattern as bit offsets from its anchor (CellMasks.h), and the anchors whose window lies inside the grid.
struct MaskPattern {
    Offsets offsets;
    std::array<int, 4> bits;  // the destination, then the three cells
    CellMask anchors;
};

constexpr CellMask anchorsWithin(int maxX, int maxY) {
    CellMask m = 0;
    for (int x = 0; x <= maxX; ++x) {
        for (int y = 0; y <= maxY; ++y) {
            m |= CellMask{1} << maskBit(x, y);
        }
    }
    return m;
}

// All sixteen patterns in the search's order: 3 x 2, 2 x 3, the row of four, the column of four.
constexpr auto kMaskPatterns = [] {
    std::array<MaskPattern, 16> out{};
    std::size_t n = 0;
    auto add = [&](const auto& set, CellMask anchors) {
        for (const Offsets& o : set) {
            out[n].offsets = o;
            out[n].bits = {maskBit(o.dest[0], o.dest[1]), maskBit(o.cells[0], o.cells[1]),
                           maskBit(o.cells[2], o.cells[3]), maskBit(o.cells[4], o.cells[5])};
            out[n].anchors = anchors;
            ++n;
        }
    };
    add(kOffsetsA, anchorsWithin(6, 7));
    add(kOffsetsB, anchorsWithin(7, 6));
    add(kOffsetsC, anchorsWithin(5, 8));
    add(kOffsetsD, anchorsWithin(8, 5));
    return out;
}();

// Mask is CellMask, or its low 64 bits (columns 0 to 4 and part of 5) when only anchors in columns 0 and 1 are
// asked about: their windows reach column 4 at most. The offsets are constants, so every shift is by a constant
// and the shifted colour masks are shared between patterns.
// The move search's colours as bit planes (as ColourPlanes: colour k written as k + 1, no candy as 0), candy the
// cells that hold one.
template <class Mask>
struct PatternPlanes {
    Mask candy;
    std::array<Mask, 3> bit;
};

// The cells at which pattern I would match if anchored there: its four cells hold candies, the three of its run
// of one colour (the window may reach past the grid: anchors keep only those whose window lies inside it). The
// run's cells share the first's code, which is a candy's, so they hold candies too.
template <std::size_t I, class Mask>
Mask patternCells(Mask candy, Mask bit0, Mask bit1, Mask bit2) {
    constexpr MaskPattern p = kMaskPatterns[I];
    Mask differ = 0;
    for (const Mask plane : {bit0, bit1, bit2}) {
        const Mask first = plane >> p.bits[1];
        differ |= (first ^ (plane >> p.bits[2])) | (first ^ (plane >> p.bits[3]));
    }
    return (candy >> p.bits[0]) & (candy >> p.bits[1]) & ~differ;
}
template <std::size_t I, class Mask>
Mask patternCells(const PatternPlanes<Mask>& q) {
    return patternCells<I>(q.candy, q.bit[0], q.bit[1], q.bit[2]);
}

// The anchors at which pattern I matches.
template <std::size_t I, class Mask>
Mask patternHitsAt(const PatternPlanes<Mask>& q, Mask anchors) {
    return patternCells<I>(q) & static_cast<Mask>(kMaskPatterns[I].anchors) & anchors;
}

template <class Mask>
struct PatternHits {
    using Planes = PatternPlanes<Mask>;

    std::array<Mask, kMaskPatterns.size()> hits{};
    Mask any = 0;

    template <std::size_t I>
    void test(const Planes& q, Mask anchors) {
        hits[I] = patternHitsAt<I>(q, anchors);
        any |= hits[I];
    }

    template <std::size_t... I>
    PatternHits(const Planes& q, Mask anchors, std::index_sequence<I...>) {
        (test<I>(q, anchors), ...);
    }

    // The first anchor in the cell order, and the first of its patterns.
    std::optional<Triple> first() const {
        if (any == 0) {
            return std::nullopt;
        }
        const TilePostion a = firstCell(static_cast<CellMask>(any & (~any + 1)));
        const Mask bit = any & (~any + 1);
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if ((hits[i] & bit) != 0) {
                const Offsets& o = kMaskPatterns[i].offsets;
                return Triple{TilePostion{a.x + o.cells[0], a.y + o.cells[1]},
                              TilePostion{a.x + o.cells[2], a.y + o.cells[3]},
                              TilePostion{a.x + o.cells[4], a.y + o.cells[5]}};
            }
        }
        return std::nullopt;
    }
};

template <class Mask>
std::optional<Triple> firstPattern(const std::array<CellMask, kColours>& colour, CellMask candy, CellMask anchors) {
    static_assert(kColours == 6, "three planes hold six colours and no candy");
    const typename PatternHits<Mask>::Planes q{static_cast<Mask>(candy),
                                               {static_cast<Mask>(colour[0] | colour[2] | colour[4]),
                                                static_cast<Mask>(colour[1] | colour[2] | colour[5]),
                                                static_cast<Mask>(colour[3] | colour[4] | colour[5])}};
    const PatternHits<Mask> hits(q, static_cast<Mask>(anchors), std::make_index_sequence<kMaskPatterns.size()>{});
    return hits.first();
}

// Whether a move exists is asked of three 64-bit words of the board, columns 0-4, 2-6 and 4-8 (the masks shifted
// by two columns a word): every window, four columns wide at most, lies in one of them, and a 64-bit shift costs
// a third of a 128-bit one. A word's anchors for a pattern are those whose window lies in its five columns.
constexpr int kWordColumns = 5;
constexpr int kWordStep = 2;  // columns from one word to the next
constexpr int kWords = 3;

constexpr auto kWordAnchors = [] {
    std::array<std::array<std::uint64_t, kMaskPatterns.size()>, kWords> out{};
    for (std::size_t i = 0; i < kMaskPatterns.size(); ++i) {
        const Offsets& o = kMaskPatterns[i].offsets;
        const int span = std::max({o.dest[0], o.cells[0], o.cells[2], o.cells[4]});
        const CellMask fits = anchorsWithin(kWordColumns - 1 - span, kSize - 1);
        for (int w = 0; w < kWords; ++w) {
            out[ix(w)][i] =
                static_cast<std::uint64_t>((kMaskPatterns[i].anchors >> (kMaskStride * kWordStep * w)) & fits);
        }
    }
    return out;
}();

// Whether any pattern matches at an anchor of word W, given the word's planes and anchors.
template <std::size_t W, std::size_t... I>
bool anyPatternInWord(std::uint64_t candy, std::uint64_t bit0, std::uint64_t bit1, std::uint64_t bit2,
                      std::uint64_t anchors, std::index_sequence<I...>) {
    return (((patternCells<I>(candy, bit0, bit1, bit2) & anchors & kWordAnchors[W][I]) != 0) || ...);
}
template <std::size_t W, std::size_t... I>
bool anyPatternInWord(const PatternPlanes<std::uint64_t>& q, std::uint64_t anchors, std::index_sequence<I...> order) {
    return anyPatternInWord<W>(q.candy, q.bit[0], q.bit[1], q.bit[2], anchors, order);
}

template <std::size_t W>
bool anyPatternInWord(const PatternPlanes<CellMask>& board, CellMask playable) {
    constexpr int shift = kMaskStride * kWordStep * static_cast<int>(W);
    const PatternPlanes<std::uint64_t> q{static_cast<std::uint64_t>(board.candy >> shift),
                                         {static_cast<std::uint64_t>(board.bit[0] >> shift),
                                          static_cast<std::uint64_t>(board.bit[1] >> shift),
                                          static_cast<std::uint64_t>(board.bit[2] >> shift)}};
    return anyPatternInWord<W>(q, static_cast<std::uint64_t>(playable >> shift),
                               std::make_index_sequence<kMaskPatterns.size()>{});
}

// Columns 0 and 1.
constexpr CellMask kFirstTwoColumns = anchorsWithin(1, 8);

// The keyed search, for boards holding negative values other than the emptied cell, whose keys no mask holds.
std::optional<Triple> checkAllTileCanMoveByKeys(const Board& b) {
    // The search mostly ends in the first columns, so each column's keys are read only when a window first
    // reaches it: the windows anchored in column x reach column x + 3 at most.
    Keys keys;
    int read = 0;
    for (int x = 0; x < kSize; ++x) {
        for (; read < kSize && read <= x + 3; ++read) {
            keysOfColumn(b, read, keys);
        }
        for (int y = 0; y < kSize; ++y) {
            if (b.cell[ix(x)][ix(y)] != 0) {
                if (auto t = searchAt(keys, x, y)) {
                    return t;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Triple> checkTileCanMove(const Board& b, TilePostion p) {
    // Every pattern of a window anchored outside the grid has a cell outside it, so none can match there.
    if (!isInMap(p)) {
        return std::nullopt;
    }
    return searchAt(keysOf(b), p.x, p.y);
}

namespace {

// The search's colours (see checkAllTileCanMove) and the cells holding one.
struct SearchColours {
    std::array<CellMask, kColours> colour{};
    CellMask candy = 0;

    SearchColours(const Board& b, CellMask playable) {
        for (int k = 0; k < kColours; ++k) {
            colour[ix(k)] = b.slot(k) & playable;
        }
        colour[0] |= b.slot(kZeroSlot) & playable;
        colour[4] |= b.slot(kBombSlot) & playable;
        for (const CellMask m : colour) {
            candy |= m;
        }
    }
};

static_assert(kMaskPatterns.size() == 16);

// The move search's planes, the board's masks or (Mask 64 bits wide) their low half, the first word.
template <class Mask>
PatternPlanes<Mask> searchPlanes(const Board& b) {
    static_assert(kColours == 6, "three planes hold six colours and no candy");
    auto part = [](CellMask m) { return static_cast<Mask>(m); };
    const Mask playable = part(b.playableCells());
    const Mask c2 = part(b.slot(2));
    const Mask c4 = part(b.slot(4)) | part(b.slot(kBombSlot));
    const Mask c5 = part(b.slot(5));
    const Mask bit0 = (part(b.slot(0)) | part(b.slot(kZeroSlot)) | c2 | c4) & playable;
    const Mask bit1 = (part(b.slot(1)) | c2 | c5) & playable;
    const Mask bit2 = (part(b.slot(3)) | c4 | c5) & playable;
    return {bit0 | bit1 | bit2, {bit0, bit1, bit2}};
}

}  // namespace

namespace {

// Words 1 and 2 of anyTileCanMove's search: out of line, so the common answer, found in the first word, reads only
// the masks' low halves and takes no stack guard for the whole board's planes.
[[gnu::noinline]] bool anyTileCanMoveBeyondFirstWord(const Board& b) {
    const PatternPlanes<CellMask> q = searchPlanes<CellMask>(b);
    return anyPatternInWord<1>(q, b.playableCells()) || anyPatternInWord<2>(q, b.playableCells());
}

}  // namespace

bool anyTileCanMove(const Board& b) {
    if (b.slot(kOddSlot) != 0) {
        return checkAllTileCanMoveByKeys(b).has_value();
    }
    // A playable cell's colour as checkAllTileCanMove reads it. Most boards have a move in the first word, whose
    // planes are the masks' low halves, held in registers.
    static_assert(kColours == 6, "three planes hold six colours and no candy");
    auto low = [&b](int s) { return static_cast<std::uint64_t>(b.slot(s)); };
    const auto playable = static_cast<std::uint64_t>(b.playableCells());
    const std::uint64_t c2 = low(2), c4 = low(4) | low(kBombSlot), c5 = low(5);
    const std::uint64_t bit0 = (low(0) | low(kZeroSlot) | c2 | c4) & playable;
    const std::uint64_t bit1 = (low(1) | c2 | c5) & playable;
    const std::uint64_t bit2 = (low(3) | c4 | c5) & playable;
    // The compiler tests a group's patterns as one or-reduction, without a branch between them: the lines of four
    // with a gap first (the column's answer for about two boards in three), then the windows of 3 x 2 and 2 x 3.
    // Grouped as measured on play, not needed for the answer.
    const std::uint64_t candy = bit0 | bit1 | bit2;
    if (anyPatternInWord<0>(candy, bit0, bit1, bit2, playable, std::index_sequence<14, 15, 12, 13>{}) ||
        anyPatternInWord<0>(candy, bit0, bit1, bit2, playable, std::make_index_sequence<12>{})) {
        return true;
    }
    return anyTileCanMoveBeyondFirstWord(b);
}

std::optional<Triple> checkAllTileCanMove(const Board& b) {
    if (b.slot(kOddSlot) != 0) {
        return checkAllTileCanMoveByKeys(b);
    }
    // A playable cell's colour here is its value's remainder by six (a hole's 0 the first colour, the colour bomb
    // the fifth); an emptied or unplayable cell has none. Anchors are playable cells.
    const CellMask playable = b.playableCells();
    const SearchColours c(b, playable);
    const auto& colour = c.colour;
    const CellMask candy = c.candy;
    // Most boards have a move anchored in the first two columns: those are searched in 64 bits first.
    if (auto t = firstPattern<std::uint64_t>(colour, candy, playable & kFirstTwoColumns)) {
        return t;
    }
    return firstPattern<CellMask>(colour, candy, playable & ~kFirstTwoColumns);
}

}  // namespace kelvo::board
