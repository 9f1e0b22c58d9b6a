// Plays one run: the board settles, the bot swaps whenever it is free, until the level ends or the board sticks.
#include "PlayRun.h"

#include <cmath>

#include "rules/LevelTable.h"
#include "play/PlayRules.h"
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
    if (!game.over() && !game.free()) game.settle(deadline - game.time());
    return game.over() || game.free();
}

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
    r.cells = game->cells();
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
        game->advance(static_cast<double>(frame) / kFramesPerSecond);
        // A step due in the frames between (the no-move check, a blast still running) may have taken the board.
        if (game->over() || !game->free()) continue;
        const std::optional<Swap> s = chooseSwap(policy, *game, random, work);
        if (!s) {
            // The game may still examine the board and reshuffle it; a board that stays as it is, is stuck.
            const int before = game->reshuffles();
            game->settle(lastProgress + kStuckSeconds - game->time());
            if (game->reshuffles() != before) continue;
            r.stuck = game->free() ? Stuck::NoMove : Stuck::Busy;
            break;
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
