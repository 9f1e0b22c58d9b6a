// The soak bot: reads boards from dumps, finds valid swaps with the board rules, plays them with touches.
#include "SoakBot.h"

#include <cmath>
#include <utility>

namespace kelvo::reliability {

namespace {

using test::Json;

// The node with this tag that has a place on screen (its touch target).
const Json* findByTag(const Json& node, int tag) {
    // A node without a tag reads as -1 and so cannot match a real one. Requiring the box here lets
    // tapOn read it without a check.
    return test::findFirst(node,
                           [&](const Json& n) { return test::number(n, "tag", -1) == tag && n.contains("bbox"); });
}

bool holdsCandy(int gid) { return gid != board::kHole && gid != board::kEmpty; }

// Where to touch the centre of a cell, in world points: the layer's cell corner plus half a cell.
std::pair<double, double> cellCentre(const board::Board& b, TilePostion p) {
    const board::Geometry g = board::computeGeometry(b);
    const auto corner = board::tilePoint(g, p.x, p.y, 1, 1);
    return {corner[0] + board::kCellPoints / 2.0, corner[1] + board::kCellPoints / 2.0};
}

std::string point(std::pair<double, double> p) { return std::to_string(p.first) + " " + std::to_string(p.second); }

// A tap on the middle of a node's bounding box.
std::string tapOn(const Json& node) {
    // The box holds x, y, width and height: 100, 40, 60, 20 gives a tap at 130, 50.
    const Json& bb = test::field(node, "bbox");
    return "tap " + point({test::num(test::item(bb, 0)) + test::num(test::item(bb, 2)) / 2,
                           test::num(test::item(bb, 1)) + test::num(test::item(bb, 3)) / 2});
}

}  // namespace

std::optional<BoardView> boardOf(const Json& dump) {
    const Json& b = test::boardOf(dump);
    if (!b.is_object()) return std::nullopt;
    BoardView v;
    v.t = test::num(test::field(dump, "t"));
    v.level = test::integer(test::field(b, "level"));
    v.moves = test::integer(test::field(b, "moves"));
    v.score = test::integer(test::field(b, "score"));
    v.busy = test::flag(test::field(b, "busy"));
    v.levelOver = test::flag(test::field(b, "level_over"));
    v.notice = test::flag(test::field(b, "no_move_notice"));
    v.selectedItem = test::integer(test::field(b, "selected_item"));
    const Json& cells = test::field(b, "cells");
    const Json& candies = test::field(b, "candies");
    // Both dump arrays are read column first, [x][y], the same order as the candy grid that
    // validSwaps and playLevel index.
    for (std::size_t x = 0; x < board::kSize; ++x) {
        for (std::size_t y = 0; y < board::kSize; ++y) {
            const TilePostion at{static_cast<int>(x), static_cast<int>(y)};
            v.board.setCell(at, test::integer(test::item(test::item(cells, x), y)));
            v.board.set(at, test::integer(test::item(test::item(candies, x), y)));
        }
    }
    return v;
}

std::vector<Swap> validSwaps(const board::Board& b) {
    std::vector<Swap> out;
    for (int x = 0; x < board::kSize; ++x) {
        for (int y = 0; y < board::kSize; ++y) {
            // Looking only towards larger x and larger y meets each neighbouring pair once, so a
            // swap is listed once and its `a` is the cell with the smaller coordinate. A colour
            // bomb with four candies around it gives four swaps, not eight.
            for (const TilePostion n : {TilePostion(x + 1, y), TilePostion(x, y + 1)}) {
                const TilePostion a(x, y);
                // The bounds test comes first, since n lies outside the board when x or y is at
                // its last value.
                if (!board::isInMap(n) || !b.playable(a) || !b.playable(n)) continue;
                const int ga = b.at(a), gn = b.at(n);
                if (!holdsCandy(ga) || !holdsCandy(gn)) continue;
                // The swap is tried on a copy, so the caller's board keeps its candies.
                board::Grid trial = b.candy;
                std::swap(trial[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)],
                          trial[static_cast<std::size_t>(n.x)][static_cast<std::size_t>(n.y)]);
                // With a colour bomb no run is needed. Otherwise either moved candy may complete
                // one, so both ends are tested on the swapped grid.
                if (ga == board::kColourBomb || gn == board::kColourBomb || board::checkIsCanMove(a, trial) ||
                    board::checkIsCanMove(n, trial)) {
                    out.push_back({a, n});
                }
            }
        }
    }
    return out;
}

// Keeps two clocks in game time, where -1 means stopped, and runs at most one of them: busySince_
// for a busy spell, stillSince_ for a rest without a swap. The limits are exclusive, so a board
// busy since 0 passes at 29.9 and is a fault at 30.1.
std::optional<std::string> LockWatch::look(const BoardView& v, bool hasSwap) {
    if (v.levelOver) {
        busySince_ = stillSince_ = -1;
        return std::nullopt;
    }
    if (v.busy) {
        stillSince_ = -1;
        if (busySince_ < 0) busySince_ = v.t;
        if (v.t - busySince_ > kMostBusy) return "board busy for more than 30 s at t=" + std::to_string(v.t);
        return std::nullopt;
    }
    // Any look at rest ends the busy spell: busy from 0, at rest at 20 and busy again from 21 to
    // 45 counts as 24 s, not 45.
    busySince_ = -1;
    if (hasSwap) {
        stillSince_ = -1;
        return std::nullopt;
    }
    // The clock starts at the first look that finds no swap. With looks at 0, 4 and 5.5 and no
    // notice, the second passes and the third is over the 5 s limit.
    if (stillSince_ < 0) stillSince_ = v.t;
    const double still = v.t - stillSince_;
    if (!v.notice && still > kNoticeWithin) {
        return "board at rest with " + std::to_string(v.moves) +
               " moves left, no valid swap and no notice since t=" + std::to_string(stillSince_);
    }
    // A notice holds off the check above but does not restart the clock, so these 30 s include the
    // wait before it appeared.
    if (still > kMostBusy)
        return "board at rest without a valid swap for more than 30 s since t=" + std::to_string(stillSince_);
    return std::nullopt;
}

// Each pass takes a fresh dump, has LockWatch judge it, then either waits or makes one choice and
// waits. All choices draw from the caller's generator, so adding or moving a draw changes the play
// of a given seed from there on.
LevelReport playLevel(test::ScriptSession& kelvo, int level, std::mt19937& rng) {
    LevelReport r;
    r.level = level;
    // Boosters for some levels (they become specials at the build), and a few of each item.
    const bool boosters = rng() % 3 == 0;
    // The level command goes last, so the counts are set before the level opens. Levels without
    // boosters still send 0 for 1005 and 1006, replacing what an earlier level on the same session
    // set; with boosters they get 1 to 3 and 0 or 1.
    for (const std::string& line :
         {std::string("set levelId1001 int 1"), std::string("set levelId1002 int 2"),
          std::string("set levelId1003 int 2"), "set levelId1005 int " + std::to_string(boosters ? 1 + rng() % 3 : 0),
          "set levelId1006 int " + std::to_string(boosters ? rng() % 2 : 0), "level " + std::to_string(level)}) {
        kelvo.send(line);
    }
    LockWatch watch;
    double start = -1;
    // No real move count, so the first touch is not taken for an unanswered one.
    int lastMoves = -1;
    int unanswered = 0;  // touches in a row that started nothing
    bool noticeShown = false;
    // Items given above; once spent, a button would open its purchase dialog instead.
    int held[3] = {1, 2, 2};
    while (true) {
        const std::optional<Json> d = kelvo.dump();
        if (!d) {
            r.fault = "the program stopped answering";
            return r;
        }
        const std::optional<BoardView> v = boardOf(*d);
        if (!v || v->level != level) {
            r.fault = "no board of level " + std::to_string(level) + " on screen";
            return r;
        }
        // The level's time counts from its first dump, not from the dump's zero.
        if (start < 0) start = v->t;
        r.gameSeconds = v->t - start;
        // Only the change from hidden to shown counts, so a notice seen in ten dumps in a row adds
        // one.
        if (v->notice && !noticeShown) ++r.notices;
        noticeShown = v->notice;
        // LockWatch ignores hasSwap on a busy or finished board, so the search is skipped there.
        const std::vector<Swap> swaps = v->busy || v->levelOver ? std::vector<Swap>{} : validSwaps(v->board);
        if (std::optional<std::string> fault = watch.look(*v, !swaps.empty())) {
            r.fault = *fault;
            return r;
        }
        if (v->levelOver) {
            r.ended = true;
            return r;
        }
        // A level has at most a few dozen moves; ten game minutes means it never ends.
        if (r.gameSeconds > 600) {
            r.fault = "level still running after 600 s";
            return r;
        }
        // A board at rest without a swap waits here too, which leaves time for the notice and the
        // reshuffle; LockWatch limits how long.
        if (v->busy || swaps.empty()) {
            kelvo.send("wait 0.25");
            continue;
        }
        // Compares with the count at the previous choice, as waiting passes never reach this line.
        // Forty equal counts in a row are let through and the next is the fault; any change starts
        // again from 0.
        if (v->moves == lastMoves) {
            if (++unanswered > 40) {
                r.fault = "the board at rest took none of 40 valid swaps";
                return r;
            }
        } else {
            unanswered = 0;
        }
        lastMoves = v->moves;
        // Picks 0, 1 and 2 stand for extra moves, brush and scissors and also index held; 3 to 15
        // swap, 13 times in 16. A pick whose item is spent swaps as well.
        const unsigned pick = rng() % 16;
        const Json* extra = findByTag(test::field(*d, "scene"), 1001);
        if (pick == 0 && extra != nullptr && held[0] > 0) {
            --held[0];
            // The extra-moves button: 5 more moves for the one held.
            kelvo.send(tapOn(*extra));
            ++r.itemsUsed;
        } else if (pick <= 2 && held[pick] > 0) {
            // The brush (1002) or the scissors (1003), then a plain candy.
            const Json* button = findByTag(test::field(*d, "scene"), pick == 1 ? 1002 : 1003);
            std::vector<TilePostion> plain;
            for (int x = 0; x < board::kSize; ++x) {
                for (int y = 0; y < board::kSize; ++y) {
                    const int g = v->board.candy[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                    // Plain candies take the kColours values right after kColourBomb.
                    if (g > board::kColourBomb && g < board::kColourBomb + 1 + board::kColours)
                        plain.emplace_back(x, y);
                }
            }
            // If one of these conditions fails, nothing is spent or touched and the pass only
            // waits.
            if (button != nullptr && !plain.empty() && v->selectedItem == 0) {
                --held[pick];
                kelvo.send(tapOn(*button));
                kelvo.send("tap " + point(cellCentre(v->board, plain[rng() % plain.size()])));
                ++r.itemsUsed;
            }
        } else {
            // The list cannot be empty here, as an empty one has already gone back to waiting, so
            // the remainder is well defined.
            const Swap s = swaps[rng() % swaps.size()];
            kelvo.send("down " + point(cellCentre(v->board, s.a)));
            kelvo.send("move " + point(cellCentre(v->board, s.b)));
            kelvo.send("up " + point(cellCentre(v->board, s.b)));
            ++r.swaps;
        }
        kelvo.send("wait 0.1");
    }
}

}  // namespace kelvo::reliability
