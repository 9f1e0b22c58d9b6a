// GoldenBot: drives a `kelvo script` session: waits for the board to be free, then swaps a legal pair chosen by a
// small seeded generator; uses boosters and items where the plan says so; reads the play through `play` answers.
#include "GoldenBot.h"

#include "board/BoardRules.h"
#include "ScriptSession.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace kelvo::golden {
namespace {

using test::Json;

// Plays a level by asking the session for its state, waiting in short steps until it rests,
// closing a turn there and only then choosing the next action. The text in `played` always names
// the action before the rest, so each turn pairs an action with its outcome. Choices come from one
// `BotRandom` over lists built in a fixed scan order, so the number of draws and the order of
// those lists are part of the recorded result. `planFor` fixes everything else that varies between
// levels.
constexpr int kMostSwaps = 60;
// Looks count each `play` question, moving or at rest, so this bounds the run even when the swap
// cap is never reached.
constexpr int kMostLooks = 400;

// Every pair of neighbours whose swap the board would carry out.
std::vector<std::pair<TilePostion, TilePostion>> legalSwaps(const board::Board& b) {
    std::vector<std::pair<TilePostion, TilePostion>> out;
    // Neither a hole nor an emptied cell can take part in a swap.
    auto holds = [&](TilePostion p) {
        const int g = b.at(p);
        return g != board::kHole && g != board::kEmpty;
    };
    for (int x = 0; x < board::kSize; ++x) {
        for (int y = 0; y < board::kSize; ++y) {
            // Looking only towards larger x and larger y lists each pair once: (2,5) gives (3,5)
            // and (2,6), while its pair with (1,5) was found from (1,5).
            for (TilePostion d : {TilePostion{1, 0}, TilePostion{0, 1}}) {
                const TilePostion p{x, y};
                const TilePostion q{x + d.x, y + d.y};
                if (!board::isInMap(q) || !holds(p) || !holds(q)) {
                    continue;
                }
                // The swap is tried on a copy, so `b` still tells which candy stood where before
                // it. The colour bomb test below relies on that: a bomb at either end makes the
                // swap legal without a match.
                board::Grid trial = b.candy;
                std::swap(trial[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)],
                          trial[static_cast<std::size_t>(q.x)][static_cast<std::size_t>(q.y)]);
                if (board::checkIsCanMove(p, trial) || board::checkIsCanMove(q, trial) ||
                    b.at(p) == board::kColourBomb || b.at(q) == board::kColourBomb) {
                    out.emplace_back(p, q);
                }
            }
        }
    }
    return out;
}

// A small generator of our own, so the bot's choices do not depend on a library's distributions.
struct BotRandom {
    unsigned long long state;
    unsigned next(unsigned bound) {
        // Unsigned overflow wraps, which makes the state step modulo 2^64. The shift keeps the
        // upper 31 bits, because the low bits of such a generator repeat with short periods.
        // `bound` must not be 0; callers that pass a list's size check that it is not empty first.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

// The turn a `play` answer at rest closes.
Turn turnOf(const Json& answer, const std::string& played, std::vector<std::string> events) {
    Turn turn;
    turn.played = played;
    turn.board = gridsOf(answer);
    turn.score = answer.at("score").get<int>();
    turn.moves = answer.at("moves").get<int>();
    // `play` closes ordinary turns only at rest or when the level is over, so "moving" can appear
    // only in the unfinished turn it may add at the end.
    const bool rest = !answer.at("busy").get<bool>() && answer.at("chains").get<int>() == 0;
    if (!answer.at("level_over").get<bool>()) {
        turn.state = rest ? "playing" : "moving";
    } else if (const int stars = answer.at("stars").get<int>(); stars > 0) {
        turn.state = "passed " + std::to_string(stars) + " stars";
    } else {
        turn.state = "failed";
    }
    if (const int tool = answer.at("selected_item").get<int>(); tool != 0) {
        turn.state += " tool " + std::to_string(tool);
    }
    turn.events = std::move(events);
    return turn;
}

}  // namespace

board::Board gridsOf(const Json& b) {
    board::Board out;
    for (std::size_t x = 0; x < board::kSize; ++x) {
        for (std::size_t y = 0; y < board::kSize; ++y) {
            const TilePostion at{static_cast<int>(x), static_cast<int>(y)};
            // The answer's arrays are indexed x first, then y, like the board's own grids.
            out.setCell(at, b.at("cells").at(x).at(y).get<int>());
            out.set(at, b.at("candies").at(x).at(y).get<int>());
        }
    }
    return out;
}

std::string point(const board::Geometry& g, TilePostion p) {
    const auto corner = board::tilePoint(g, p.x, p.y, 1.0f, 1.0f);
    char buf[64];
    // Adding 25 on both axes moves from the tile's corner towards its middle: a corner at 100, 200
    // gives "125.0 225.0".
    std::snprintf(buf, sizeof buf, "%.1f %.1f", static_cast<double>(corner[0]) + 25.0,
                  static_cast<double>(corner[1]) + 25.0);
    return buf;
}

PlayPlan planFor(int level) {
    PlayPlan p;
    p.level = level;
    char clock[32];
    // The minutes and hours follow the level and the seconds step by 7: level 57 gives 08:57:39
    // and level 100 gives 09:40:40.
    std::snprintf(clock, sizeof clock, "2026-03-05T%02d:%02d:%02d", 8 + level / 60, level % 60, (level * 7) % 60);
    p.clock = clock;
    // The product wraps at 32 bits, so level 2 gets 1013904226. Changing the factor changes the
    // bot's choices and with them the recorded play.
    p.seed = static_cast<unsigned>(level) * 2654435761u;
    p.boosters = level % 10 == 3;
    p.items = level % 7 == 0;
    p.idle = level % 4 == 1;
    return p;
}

std::vector<Turn> play(const PlayPlan& plan, std::string& error) {
    test::SessionOptions options;
    options.clock = plan.clock;
    test::ScriptSession proc(options);
    if (!proc.started()) {
        error = proc.startError();
        return {};
    }
    // Boosters and items are set before `level` is sent, so their counts are in place when the
    // level is built.
    if (plan.boosters) {
        proc.send("set levelId1005 int 1");
        proc.send("set levelId1006 int 1");
    }
    if (plan.items) {
        for (const char* id : {"1001", "1002", "1003"}) {
            proc.send(std::string("set levelId") + id + " int 2");
        }
    }
    proc.send("level " + std::to_string(plan.level));
    BotRandom rng{plan.seed};
    std::vector<Turn> turns;
    std::vector<std::string> events;  // since the last turn
    std::string played = "build";
    int swaps = 0;
    bool idled = false;
    Json last;
    for (int looks = 0; looks < kMostLooks; ++looks) {
        // A failed send and a missing answer both leave `line` empty and end the play with the
        // same error.
        const std::optional<std::string> line = proc.send("play") ? proc.readLine() : std::nullopt;
        // With exceptions turned off, text that is not JSON gives a discarded value, which is no
        // object and so takes the error branch below.
        const Json answer = line ? Json::parse(*line, nullptr, false) : Json();
        if (!answer.is_object() || !answer.at("level").is_number()) {
            error = line ? "no level runs: " + line->substr(0, 200) : "the program ended early";
            break;
        }
        // Events are gathered on every look, also while the board moves, and go to the turn that
        // the next rest closes.
        for (const Json& e : answer.at("events")) {
            events.push_back(e.get<std::string>());
        }
        last = answer;
        const bool over = answer.at("level_over").get<bool>();
        const bool rest = !answer.at("busy").get<bool>() && answer.at("chains").get<int>() == 0 &&
                          !answer.at("no_move_notice").get<bool>();
        if (!rest && !over) {
            proc.send("wait 0.25");
            continue;
        }
        turns.push_back(turnOf(answer, played, std::move(events)));
        // A moved-from vector has no promised content, so it is cleared before it collects again.
        events.clear();
        const Turn& turn = turns.back();
        if (over || swaps >= kMostSwaps) {
            break;
        }
        const board::Board& board = turn.board;
        const board::Geometry g = board::computeGeometry(board);
        // Each item counts as a swap, which moves `swaps` past 2, 4 and 6 so that none is used
        // twice. This branch comes before the idle one: on level 21, which has both, swap count 4
        // goes to the brush and the first idle spell comes at 9.
        if (plan.items && (swaps == 2 || swaps == 4 || swaps == 6)) {
            // +5 moves, then the brush and the scissors on a random plain candy.
            const char* button = swaps == 2 ? "220 105" : swaps == 4 ? "310 105" : "400 105";
            proc.send(std::string("tap ") + button);
            played = swaps == 2 ? "+5 moves" : swaps == 4 ? "brush" : "scissors";
            if (swaps != 2) {
                std::vector<TilePostion> plain;
                for (int x = 0; x < board::kSize; ++x) {
                    for (int y = 0; y < board::kSize; ++y) {
                        const int gid = board.candy[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                        // Only plain candies qualify; the colour bomb is ruled out by its own
                        // test, apart from the tile type.
                        if (gid > 0 && board::candyTileType(gid, board.firstGid) == CandyTile_Normal &&
                            gid != board::kColourBomb) {
                            plain.push_back({x, y});
                        }
                    }
                }
                if (!plain.empty()) {
                    const TilePostion c = plain[rng.next(static_cast<unsigned>(plain.size()))];
                    proc.send("tap " + point(g, c));
                    played += " at " + std::to_string(c.x) + "," + std::to_string(c.y);
                }
            }
            proc.send("wait 0.5");
            ++swaps;
            continue;
        }
        // Idling does not raise `swaps`, so without `idled` the same condition would hold at the
        // next rest and the bot would idle again instead of swapping.
        if (plan.idle && swaps % 5 == 4 && !idled) {
            proc.send("wait 11");
            played = "idle 11 s";
            idled = true;
            continue;
        }
        idled = false;
        const auto legal = golden::legalSwaps(board);  // this file's own, not board::legalSwaps found by ADL
        if (legal.empty()) {
            proc.send("wait 0.5");
            played = "wait 0.5 s";
            continue;
        }
        const auto [p, q] = legal[rng.next(static_cast<unsigned>(legal.size()))];
        proc.send("down " + point(g, p));
        proc.send("move " + point(g, q));
        proc.send("up " + point(g, q));
        // This second draw varies how soon the bot looks again. If the board still moves after the
        // shorter wait, the loop goes on in steps of 0.25.
        proc.send(rng.next(2) == 0 ? "wait 1.5" : "wait 0.75");
        played = "swap " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(q.x) + "," +
                 std::to_string(q.y);
        ++swaps;
    }
    // `events` is empty after every closed turn, so this adds a turn only when something happened
    // after the last one. A play that failed keeps just its closed turns.
    if (!events.empty() && error.empty()) {
        // The cap on looks came while the board still moved: what happened since the last turn is kept too.
        turns.push_back(turnOf(last, played + " (unfinished)", std::move(events)));
    }
    return turns;
}

}  // namespace kelvo::golden
