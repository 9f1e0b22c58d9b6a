// The figures `kelvo sim --chart` hands to the chart tool come back as they were; anything else is refused.
#include <gtest/gtest.h>

#include "ChartData.h"

namespace {

using namespace kelvo::sim;

TEST(ChartData, RoundTripsTheChartsFiguresAndRefusesOtherText) {
    LevelStats a;
    a.level = 7;
    a.policy = Policy::Greedy;
    a.passRate = 0.1 + 0.2;  // not a short decimal: full precision is kept
    a.reachedPerMove = 41.25;
    a.neededPerMove = 1.0 / 3;
    LevelStats b = a;
    b.level = 100;
    b.policy = Policy::Random;
    std::vector<LevelStats> back;
    std::string why;
    ASSERT_TRUE(readChartData(chartDataText({a, b}), back, why)) << why;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].level, 7);
    EXPECT_EQ(back[0].policy, Policy::Greedy);
    EXPECT_EQ(back[0].passRate, a.passRate);
    EXPECT_EQ(back[0].neededPerMove, a.neededPerMove);
    EXPECT_EQ(back[1].policy, Policy::Random);

    for (const char* bad : {"7 greedy 0.5 1\n", "7 nobody 0.5 1 2\n", "0 greedy 0.5 1 2\n", "7 greedy nan 1 2\n",
                            "7 greedy 0.5 1 2 extra\n"}) {
        EXPECT_FALSE(readChartData(std::string("1 greedy 0.5 1 2\n") + bad, back, why)) << bad;
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    }
}

}  // namespace
