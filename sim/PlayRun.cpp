// Plays one run: the board settles, the bot swaps whenever it is free, until the level ends or the board sticks.
#include "PlayRun.h"

#include <cmath>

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

long long frameAtOrAfter(double t) { return static_cast<long long>(std::ceil((t - 1e-6) * kFramesPerSecond)); }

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
    // Every pass plays a swap, waits for a reshuffle or for the board to come to rest again, or ends the run.
    // Game time only moves forward, so a board that keeps the bot from swapping for kStuckSeconds is stuck.
    double lastProgress = 0;
    for (;;) {
        if (!runUntilFree(*game, lastProgress + kStuckSeconds)) {
            r.stuck = Stuck::Busy;
            break;
        }
        if (game->over()) break;
        const long long frame = frameAtOrAfter(game->time()) + kSwapFramesAfterFree;
        if (static_cast<double>(frame) / kFramesPerSecond > lastProgress + kStuckSeconds) {
            r.stuck = Stuck::Busy;
            break;
        }
        game->advanceTo(static_cast<double>(frame) / kFramesPerSecond);
        // A step due in the frames between (the no-move check, a blast still running) may have taken the board.
        if (game->over() || !game->free()) continue;
        const std::optional<Swap> s = chooseSwap(policy, *game, random, work);
        if (!s) {
            if (!game->reshuffleComing()) {
                r.stuck = Stuck::NoMove;
                break;
            }
            if (!waitForReshuffle(*game, lastProgress + kStuckSeconds)) {
                r.stuck = Stuck::Busy;
                break;
            }
            continue;
        }
        if (r.swaps.empty()) r.preSwapPoints = game->score();
        r.swaps.push_back(*s);
        r.swapFrames.push_back(frame);
        game->swap(*s);
        lastProgress = game->time();
        ++work.turns;
    }
    if (r.swaps.empty()) r.preSwapPoints = game->score();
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
