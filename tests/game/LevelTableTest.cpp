// Tests of the built-in level table: spot values, the shape of every row, and out-of-range level numbers.
#include "rules/LevelTable.h"

#include <gtest/gtest.h>

using kelvo::LevelTable;

TEST(LevelTableTest, SpotValues) {
    struct Row {
        int level, moves, t1, t2, t3;
    };
    const Row rows[] = {
        {1, 6, 300, 400, 500},          {2, 12, 600, 1200, 2400},         {13, 40, 13000, 14500, 16750},
        {32, 12, 4000, 14000, 15750},   {59, 90, 47500, 70000, 90000},    {65, 50, 60000, 110000, 155000},
        {81, 12, 52500, 80000, 110000}, {97, 25, 500000, 575000, 600000}, {100, 10, 4500000, 7500000, 10500000},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(LevelTable::moveBudget(r.level), r.moves) << r.level;
        EXPECT_EQ(LevelTable::targetScores(r.level), (std::array<int, 3>{r.t1, r.t2, r.t3})) << r.level;
    }
}

TEST(LevelTableTest, EveryLevelIsWellFormed) {
    long long movesSum = 0;
    long long targetSum = 0;
    for (int level = 1; level <= 100; ++level) {
        EXPECT_EQ(LevelTable::firstCandyGid(level), 29);
        EXPECT_EQ(LevelTable::levelMode(level), 1);
        const int moves = LevelTable::moveBudget(level);
        EXPECT_GE(moves, 6);
        EXPECT_LE(moves, 90);
        const auto t = LevelTable::targetScores(level);
        EXPECT_LE(t[0], t[1]) << level;
        EXPECT_LE(t[1], t[2]) << level;
        movesSum += moves;
        targetSum += t[0] + t[1] + t[2];
    }
    // Sums over the whole shipped table catch a value changed anywhere in it: the table is the game's design data,
    // kept as it was given. A change made on purpose writes its new sums here by hand, so it is never made by
    // accident (scripts/rerecord.sh then remakes what the boards and the table decide).
    const char* why =
        "Classes/rules/LevelTable.txt differs from the shipped table; if on purpose, put its new sums here";
    EXPECT_EQ(movesSum, 3304) << why;
    EXPECT_EQ(targetSum, 51111700) << why;
}

TEST(LevelTableTest, OutOfRangeLevelsAreClamped) {
    EXPECT_FALSE(LevelTable::isValidLevel(0));
    EXPECT_FALSE(LevelTable::isValidLevel(101));
    EXPECT_TRUE(LevelTable::isValidLevel(100));
    EXPECT_EQ(LevelTable::moveBudget(0), 6);
    EXPECT_EQ(LevelTable::moveBudget(-5), 6);
    EXPECT_EQ(LevelTable::moveBudget(1000), 10);
}
