// Writes the table and the CSV files. Only figures that follow from the seed go in: no timings, so the same
// command makes the same files.
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "board/BoardRules.h"
#include "RunSeed.h"

namespace kelvo::sim {

namespace {

// Prints into a 512-byte buffer first and, when that is too small, a second time at the size the
// first try reported. The attribute lets the compiler check each call's arguments against its
// format text, where a mismatch would be undefined behaviour. A failed conversion gives an empty
// string.
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    char buffer[512];
    std::va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return {};
    // n leaves out the terminating zero, so 511 characters still fit while 512 have already been
    // cut short.
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    // A long line (a stuck run's swaps): format it again at its full size.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf used up args, so it has to be started afresh. The extra byte in text
    // takes the terminating zero, which the resize then drops.
    va_start(args, fmt);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

// Two swaps become "3,4>4,4 0,1>0,2"; a run without swaps gives an empty string.
std::string swapsText(const std::vector<Swap>& swaps) {
    std::string text;
    for (const Swap& s : swaps) {
        if (!text.empty()) text += ' ';
        text += format("%d,%d>%d,%d", s.a.x, s.a.y, s.b.x, s.b.y);
    }
    return text;
}

// Walks the rows once and closes a policy's block when a row of another policy follows, so stats
// must hold the rows of a policy together. The lists under a block search all of stats by policy:
// a policy that came back later would get the same lists twice. No rows give an empty text.
std::string tableText(const ReportHeader& header, const std::vector<LevelStats>& stats) {
    std::string out;
    std::optional<Policy> last;
    auto stuckLines = [&](Policy policy) {
        std::string lines;
        for (const LevelStats& s : stats) {
            if (s.policy != policy) continue;
            for (const RunRecord& r : s.stuck) {
                // The strings behind the c_str() calls are temporaries that live until the whole
                // format call is done, so their pointers stay valid. The swaps are still there to
                // print because runAll clears them only for runs that did not get stuck.
                lines += format("  level %d run %d: %s at %.2f s after %d swaps; kelvo script --clock %s: %s\n",
                                r.level, r.run, stuckName(r.stuck), r.endTime, static_cast<int>(r.swaps.size()),
                                clockFor(r.gameSeed).c_str(), swapsText(r.swaps).c_str());
            }
        }
        return lines.empty() ? std::string("  none\n") : lines;
    };
    // For the levels no run passed: what one star asks of every move against what the best run managed.
    auto outOfReach = [&](Policy policy) {
        std::string lines;
        for (const LevelStats& s : stats) {
            // stars[0] counts the runs that ended without a star, so when it equals built no run
            // passed. Without the test on built, a level that was never built would be listed
            // because 0 equals 0, and a budget of 0 would divide by zero below.
            if (s.policy != policy || s.built == 0 || s.stars[0] != s.built || s.budget <= 0) continue;
            // The cast comes first so that the whole chain is computed in floating point. A target
            // of 9000 in 20 moves asks 450 points a move, which kCellScore turns into cells.
            const double neededCells = static_cast<double>(s.targets[0]) / board::kCellScore / s.budget;
            const double bestCells = static_cast<double>(s.scoreBest) / board::kCellScore / s.budget;
            lines += format("  level %d: %d points in %d moves at %d a cell = %.1f cells cleared a move on a board of "
                            "%d (%.2f boards a move); the best run cleared %.1f a move (%d points, %.0f%% of the "
                            "target)\n",
                            s.level, s.targets[0], s.budget, board::kCellScore, neededCells, s.cells,
                            s.cells ? neededCells / s.cells : 0.0, bestCells, s.scoreBest,
                            100.0 * s.scoreBest / s.targets[0]);
        }
        return lines.empty() ? std::string("  none\n") : lines;
    };
    // For the model the wanted curve is written for: the levels it misses by more than the tolerance, with what
    // one star asks of every move against what its best run managed.
    auto offWanted = [&](Policy policy) {
        std::string lines;
        for (const LevelStats& s : stats) {
            if (s.policy != policy || !s.wanted || s.built == 0 || s.budget <= 0) continue;
            // Both rates are fractions and the distance counts in either direction: with 0.50
            // wanted, 0.62 and 0.35 are listed and 0.55 is not.
            if (std::abs(s.passRate - *s.wanted) <= kWantedTolerance) continue;
            lines += format("  level %d: wanted %.0f%%, reached %.1f%%; %s cells cleared a move needed, the best run "
                            "cleared %.1f, the best 5%% %.1f, on a board of %d\n",
                            s.level, 100.0 * *s.wanted, 100.0 * s.passRate,
                            format("%.1f", static_cast<double>(s.targets[0]) / board::kCellScore / s.budget).c_str(),
                            static_cast<double>(s.scoreBest) / board::kCellScore / s.budget,
                            static_cast<double>(s.scoreTop5) / board::kCellScore / s.budget, s.cells);
        }
        return lines.empty() ? std::string("  none\n") : lines;
    };
    auto closing = [&](Policy policy) {
        std::string text = std::string("stuck boards (") + policyName(policy) + "):\n" + stuckLines(policy) +
                           "levels no run passed (" + policyName(policy) + "):\n" + outOfReach(policy);
        if (policy == kWantedPolicy)
            text += format("levels more than %.0f points from the wanted pass rate (%s):\n", 100 * kWantedTolerance,
                           policyName(policy)) +
                    offWanted(policy);
        return text;
    };
    for (const LevelStats& s : stats) {
        // last is empty before the first row, and an empty optional differs from every policy, so
        // the first row opens a block without closing one.
        if (s.policy != last) {
            if (last) out += closing(*last) + "\n";
            last = s.policy;
            out += format("policy %s, %d runs a level, seed %llu\n", policyName(s.policy), header.runs,
                          static_cast<unsigned long long>(header.seed));
            // These words are spaced by hand to stand over the field widths of the row format
            // below, so a changed width needs a change here too.
            out += "level moves   1-star   2-star   3-star  pass%  want% in3 % in10 %  stars 0/1/2/3          median"
                   "    top 5%      best  need/mv   got/mv  used  pre-swap med/max  reshuf  hints stuck\n";
        }
        const std::string starCounts = format("%d/%d/%d/%d", s.stars[0], s.stars[1], s.stars[2], s.stars[3]);
        const std::string want = s.wanted ? format("%.0f", 100.0 * *s.wanted) : std::string("-");
        out +=
            format("%5d %5d %8d %8d %8d %6.1f %6s %5.1f %6.1f  %-20s %8d %9d %9d %8.0f %8.0f %5.1f %8d %8d %7lld %6lld "
                   "%5zu\n",
                   s.level, s.budget, s.targets[0], s.targets[1], s.targets[2], 100.0 * s.passRate, want.c_str(),
                   100.0 * s.passWithin3, 100.0 * s.passWithin10, starCounts.c_str(), s.scoreMedian, s.scoreTop5,
                   s.scoreBest, s.neededPerMove, s.reachedPerMove, s.movesUsed, s.preSwapMedian, s.preSwapBest,
                   s.reshuffles, s.hints, s.stuck.size());
    }
    if (last) out += closing(*last);
    return out;
}

std::string levelsCsv(const std::vector<LevelStats>& stats) {
    std::string out =
        "level,policy,runs,moves,target1,target2,target3,pass_rate,wanted_pass_rate,pass_within3,pass_within10,"
        "stars0,"
        "stars1,stars2,stars3,"
        "score_median,score_top5,score_best,needed_per_move,reached_per_move,moves_used,"
        "pre_swap_median,pre_swap_best,reshuffles,hints,stuck\n";
    for (const LevelStats& s : stats) {
        const std::string want = s.wanted ? format("%.4f", *s.wanted) : std::string();
        // The arguments follow the heading's columns one for one, so a new column has to go into
        // both at the same place. Rates stay fractions here: 0.4567 in this file is 45.7 in the
        // table.
        out +=
            format("%d,%s,%d,%d,%d,%d,%d,%.4f,%s,%.4f,%.4f,%d,%d,%d,%d,%d,%d,%d,%.2f,%.2f,%.2f,%d,%d,%lld,%lld,%zu\n",
                   s.level, policyName(s.policy), s.runs, s.budget, s.targets[0], s.targets[1], s.targets[2],
                   s.passRate, want.c_str(), s.passWithin3, s.passWithin10, s.stars[0], s.stars[1], s.stars[2],
                   s.stars[3], s.scoreMedian, s.scoreTop5, s.scoreBest, s.neededPerMove, s.reachedPerMove, s.movesUsed,
                   s.preSwapMedian, s.preSwapBest, s.reshuffles, s.hints, s.stuck.size());
    }
    return out;
}

const char* const kRunsCsvHeading =
    "level,policy,run,clock,score,stars,moves_used,cells,pre_swap_points,reshuffles,hints,stuck,end_time,swaps\n";

std::string runCsvLine(const RunRecord& r) {
    // An unbuilt level has only its identity to report. The seven figures from score to hints stay
    // empty, "unbuilt" stands in the stuck column and the last two columns are empty, which keeps
    // the line in step with the heading.
    if (!r.built)
        return format("%d,%s,%d,%s,,,,,,,,unbuilt,,\n", r.level, policyName(r.policy), r.run,
                      clockFor(r.gameSeed).c_str());
    return format("%d,%s,%d,%s,%d,%d,%d,%d,%d,%d,%d,%s,%.3f,", r.level, policyName(r.policy), r.run,
                  clockFor(r.gameSeed).c_str(), r.score, r.stars, r.movesUsed, r.cells, r.preSwapPoints, r.reshuffles,
                  r.hints, stuckName(r.stuck), r.endTime) +
           swapsText(r.swaps) + "\n";
}

std::string runsCsv(const std::vector<RunRecord>& records) {
    std::string out = kRunsCsvHeading;
    for (const RunRecord& r : records) out += runCsvLine(r);
    return out;
}

}  // namespace kelvo::sim
