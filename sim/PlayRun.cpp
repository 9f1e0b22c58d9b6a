// Plays one run: the board settles, the bot swaps whenever it is free, until the level ends or the board sticks.
#include "PlayRun.h"

#include "LevelTable.h"
#include "PlayRules.h"
#include "RunSeed.h"

namespace kelvo::sim {

const char* stuckName(Stuck s) {
    switch (s) {
    case Stuck::None:
        return "";
    case Stuck::NoMove:
        return "no-move";
    case Stuck::Busy:
        return "busy";
    }
    return "?";
}

bool runUntilFree(SimGame& game, double deadline) {
    while (!game.over() && !game.free()) {
        const double next = game.nextStepTime();
        if (next > deadline) return false;
        game.advanceTo(next);
    }
    return true;
}

namespace {

// Waits on a free board that offers no swap for the game's reshuffle. False when none comes in time.
bool waitForReshuffle(SimGame& game, double deadline) {
    const int before = game.reshuffles();
    while (game.reshuffles() == before && game.reshuffleComing()) {
        const double next = game.nextStepTime();
        if (next > deadline) return false;
        game.advanceTo(next);
    }
    return game.reshuffles() != before;
}

}  // namespace

RunRecord playRun(const GameFactory& factory, Policy policy, std::uint64_t seed, int level, int run) {
    const RunSeeds seeds = runSeeds(seed, level, run);
    RunRecord r;
    r.level = level;
    r.run = run;
    r.policy = policy;
    r.gameSeed = seeds.game;
    std::unique_ptr<SimGame> game = factory(level, seeds.game);
    if (!game) return r;
    r.built = true;
    BotRandom random(seeds.bot);
    Work work;
    bool swapped = false;
    // Every pass either plays a swap, sees a reshuffle, or ends the run; the budget bounds the swaps, and a
    // reshuffle with no swap after it is a stuck board.
    for (int reshufflesInARow = 0;;) {
        if (!runUntilFree(*game, game->time() + kStuckSeconds)) {
            r.stuck = Stuck::Busy;
            break;
        }
        if (!swapped) r.preSwapPoints = game->score();
        if (game->over()) break;
        const std::optional<Swap> s = chooseSwap(policy, *game, random, work);
        if (!s) {
            if (!game->reshuffleComing()) {
                r.stuck = Stuck::NoMove;
                break;
            }
            if (!waitForReshuffle(*game, game->time() + kStuckSeconds) || ++reshufflesInARow > 100) {
                r.stuck = Stuck::Busy;
                break;
            }
            continue;
        }
        reshufflesInARow = 0;
        swapped = true;
        r.swaps.push_back(*s);
        r.swapTimes.push_back(game->time());
        game->swap(*s);
        ++work.turns;
    }
    r.score = game->score();
    const auto targets = LevelTable::targetScores(level);
    r.stars = playrules::starsForScore(r.score, targets[0], targets[1], targets[2]);
    r.movesUsed = static_cast<int>(r.swaps.size());
    r.reshuffles = game->reshuffles();
    r.hints = game->hints();
    r.endTime = game->time();
    r.turns = work.turns;
    return r;
}

}  // namespace kelvo::sim
