// The play step's queue hands out steps in the order the turn's timeline needs (due time, then arrival among steps
// due within the slack of each other), against a plain model of that rule, also once it outgrows its own room, after
// copies, with a chain's steps pushed at once, and with the two move checks (kept apart from the chain steps) due at
// the same moment as chain steps.
#include "play/StepQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace kelvo;

namespace {

// The rule written the plain way: scan for the earliest step, then take the first arrival among those due within
// the slack of it.
struct ModelQueue {
    std::vector<Step> steps;
    std::uint64_t arrivals = 0;

    void push(double due, StepKind kind, int value) { steps.push_back({due, arrivals++, kind, {}, value}); }
    Step take() {
        auto next =
            std::min_element(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.due < b.due; });
        const double moment = next->due + StepQueue::kSlack;
        for (auto it = steps.begin(); it != steps.end(); ++it) {
            if (it->due <= moment && it->order < next->order) next = it;
        }
        const Step step = *next;
        steps.erase(next);
        return step;
    }
    void cancelChecks() {
        std::erase_if(steps, [](const Step& s) { return s.kind == StepKind::MoveCheck || s.kind == StepKind::Hint; });
    }
    void armChecks(double moveCheckDue, double hintDue) {
        cancelChecks();
        push(moveCheckDue, StepKind::MoveCheck, 0);
        push(hintDue, StepKind::Hint, 0);
    }
    bool pending(StepKind kind) const {
        return std::any_of(steps.begin(), steps.end(), [&](const Step& s) { return s.kind == kind; });
    }
};

struct Lcg {
    std::uint64_t state;
    std::uint32_t below(std::uint32_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33) % n;
    }
};

void expectSame(const Step& got, const Step& want) {
    EXPECT_EQ(got.due, want.due);
    EXPECT_EQ(got.order, want.order);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.value, want.value);
}

}  // namespace

// Random schedules: due times on the turn's grid of T, some a hair apart (the same moment) and some just beyond
// the slack, bursts that pass the room inside, the move checks armed (on the same grid, so often at a chain step's
// moment, in either order of the two) and cancelled, and copies taken along the way that must go on exactly as the
// original does.
TEST(StepQueue, HandsOutStepsAsThePlainRuleDoesThroughGrowthAndCopies) {
    Lcg rng{20261225};
    constexpr double kOffsets[] = {0, 0, 0, 4e-7, -4e-7, 3e-6, -3e-6};
    constexpr StepKind kKinds[] = {StepKind::Clean, StepKind::Fall, StepKind::Loop, StepKind::EndChain,
                                   StepKind::Sweep};
    constexpr StepKind kPending[] = {StepKind::Clean, StepKind::MoveCheck, StepKind::Hint};
    const auto due = [&] { return 0.24 * rng.below(30) + kOffsets[rng.below(7)]; };
    for (int round = 0; round < 40; ++round) {
        StepQueue queue;
        ModelQueue model;
        // Every fourth round fills past the room inside before draining.
        const std::uint32_t pushShare = round % 4 == 0 ? 90 : 55;
        for (int op = 0; op < 400; ++op) {
            const std::uint32_t r = rng.below(100);
            if (r < pushShare && rng.below(4) == 0) {
                // A chain's steps at once, T apart, whether or not steps already waiting are due after its first.
                const double at = due();
                const ChainStep chain[3] = {{at, StepKind::Clean, {}, op},
                                            {at + 0.24, StepKind::Fall, {}, op + 1000},
                                            {at + 0.48, StepKind::Loop, {}, op + 2000}};
                queue.pushChain(chain);
                for (const ChainStep& c : chain) model.push(c.due, c.kind, c.value);
            } else if (r < pushShare) {
                const double at = due();
                const StepKind kind = kKinds[rng.below(5)];
                const int value = op;
                queue.push(at, kind, {}, value);
                model.push(at, kind, value);
            } else if (r < 92) {
                ASSERT_EQ(queue.empty(), model.steps.empty());
                if (!model.steps.empty()) {
                    const double earliest =
                        std::min_element(model.steps.begin(), model.steps.end(), [](const Step& a, const Step& b) {
                            return a.due < b.due;
                        })->due;
                    EXPECT_EQ(queue.firstDue(), earliest);
                    expectSame(*queue.take(), model.take());
                }
            } else if (r < 98) {
                for (const StepKind kind : kPending) EXPECT_EQ(queue.pending(kind), model.pending(kind));
                if (rng.below(3) == 0) {
                    queue.cancelChecks();
                    model.cancelChecks();
                    EXPECT_FALSE(queue.pending(StepKind::MoveCheck) || queue.pending(StepKind::Hint));
                } else {
                    const double moveCheckDue = due();
                    const double hintDue = due();
                    queue.armChecks(moveCheckDue, hintDue);
                    model.armChecks(moveCheckDue, hintDue);
                }
            } else {
                // A copy (made, or assigned over a queue of another size) replaces the original, which is then
                // changed: the copy must not see it.
                StepQueue copy;
                if (rng.below(2) == 0) {
                    for (int i = 0; i < 40; ++i) copy.push(99, StepKind::Loop, {}, -1);
                }
                copy = queue;
                queue.push(-1, StepKind::Clean, {}, -1);
                queue = StepQueue(copy);
            }
            ASSERT_EQ(queue.size(), model.steps.size());
        }
        while (!model.steps.empty()) {
            expectSame(*queue.take(), model.take());
        }
        EXPECT_TRUE(queue.empty());
    }
}

// Steps of one moment fill most of the room, most are taken, and more come: the room is reused from its front,
// and what was taken before must never come out again.
TEST(StepQueue, ReusedRoomHandsOutOnlyWaitingSteps) {
    StepQueue queue;
    ModelQueue model;
    for (int i = 0; i < 31; ++i) {
        queue.push(0, StepKind::Clean, {}, i);
        model.push(0, StepKind::Clean, i);
    }
    for (int i = 0; i < 20; ++i) expectSame(*queue.take(), model.take());
    for (int i = 31; i < 34; ++i) {
        queue.push(0, StepKind::Fall, {}, i);
        model.push(0, StepKind::Fall, i);
        const ChainStep chain[2] = {{0, StepKind::Loop, {}, 100 + i}, {0.24, StepKind::Loop, {}, 200 + i}};
        queue.pushChain(chain);
        for (const ChainStep& c : chain) model.push(c.due, c.kind, c.value);
    }
    while (!model.steps.empty()) expectSame(*queue.take(), model.take());
    EXPECT_TRUE(queue.empty());
}
