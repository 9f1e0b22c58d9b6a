// The figures `kelvo sim --chart` hands to the chart tool come back as they were; anything else is refused.
#include <gtest/gtest.h>

#include "ChartData.h"

namespace {

using namespace kelvo::sim;

TEST(ChartData, RoundTripsTheChartsFiguresAndRefusesOtherText) {
    std::vector<LevelStats> stats(2);
    for (LevelStats& s : stats) {
        s.passRate = 0.1 + 0.2;  // not a short decimal: full precision is kept
        s.reachedPerMove = 41.25;
        s.neededPerMove = 1.0 / 3;
    }
    LevelStats& a = stats[0];
    a.level = 7;
    a.policy = Policy::Greedy;
    LevelStats& b = stats[1];
    b.level = 100;
    b.policy = Policy::Random;
    b.wanted = 0.3;
    std::vector<LevelStats> back;
    std::string why;
    ASSERT_TRUE(readChartData(chartDataText(stats), back, why)) << why;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].level, 7);
    EXPECT_EQ(back[0].policy, Policy::Greedy);
    EXPECT_EQ(back[0].passRate, a.passRate);
    EXPECT_EQ(back[0].neededPerMove, a.neededPerMove);
    EXPECT_EQ(back[1].policy, Policy::Random);
    EXPECT_FALSE(back[0].wanted.has_value());
    EXPECT_EQ(back[1].wanted, 0.3);

    for (const char* bad : {"7 greedy 0.5 1\n", "7 nobody 0.5 1 2\n", "0 greedy 0.5 1 2\n", "7 greedy nan 1 2\n",
                            "7 greedy 0.5 1 2 extra\n", "7 greedy 0.5 1 2 0.3 extra\n", "7 greedy 0.5 1 2 0.3x\n"}) {
        EXPECT_FALSE(readChartData(std::string("1 greedy 0.5 1 2\n") + bad, back, why)) << bad;
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    }
}

}  // namespace
