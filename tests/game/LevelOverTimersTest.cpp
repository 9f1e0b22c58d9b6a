// The level layer's move checks once the level is over, driven inside the test process on the fixed clock.
#include "level/GameLayer.h"
#include "services/GameManager.h"

#include "InProcess.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Json.h"
#include "sprig/Platform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LevelOverTimers : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::test::InProcessOptions options;
        options.clock = sprig::LocalDate{2026, 1, 1, 12, 0, 0};
        options.assets = std::string(KELVO_FIXTURES_DIR) + "/maps";
        engine_ = std::make_unique<kelvo::test::InProcess>(options);
    }
    void TearDown() override { engine_.reset(); }
    kelvo::GameLayer* openLevel(int level) {
        sprig::Director::getInstance().runWithScene(kelvo::GameLayer::scene(level));
        sprig::headless::runFrames(1);
        for (sprig::Node* child : sprig::Director::getInstance().getRunningScene()->getChildren()) {
            if (auto* layer = dynamic_cast<kelvo::GameLayer*>(child)) return layer;
        }
        return nullptr;
    }
    static nlohmann::json boardOf(const kelvo::GameLayer& layer) {
        sprig::JsonWriter out;
        out.beginObject();
        layer.describe(out);
        out.endObject();
        return nlohmann::json::parse(out.str())["board"];
    }
    std::unique_ptr<kelvo::test::InProcess> engine_;
};

// Level 9 has no move but a colour bomb. Its no-move notice is up when the last move swaps the colour bomb; the
// level ends while the notice is still showing. The reshuffle that the notice would start then, and any hint,
// would change the board and add points after the result was stored, so neither happens once the level is over.
TEST_F(LevelOverTimers, NoReshuffleOrHintAfterTheLevelIsOver) {
    kelvo::GameLayer* layer = openLevel(9);
    ASSERT_NE(layer, nullptr);
    layer->updateLastCanMoveCount(1 - layer->getLastCanMoveCount());
    sprig::headless::runFrames(66);  // the notice came up at 1 s
    layer->moveTile({8, 8}, {7, 8});
    ASSERT_EQ(layer->getLastCanMoveCount(), 0);
    int frames = 0;
    while (!layer->isGameOver() && frames < 600) {
        sprig::headless::runFrames(1);
        ++frames;
    }
    ASSERT_TRUE(layer->isGameOver());
    const kelvo::board::Board atTheEnd = layer->getBoard();
    const int stored = kelvo::GameManager::instance()->getLevelScore(9);
    EXPECT_EQ(stored, layer->getCurScore());

    sprig::headless::runFrames(12 * 60);  // past the notice's end and the hint's 10 s
    EXPECT_EQ(layer->getCurScore(), stored);
    EXPECT_EQ(layer->getBoard().candy, atTheEnd.candy);
    EXPECT_EQ(layer->getRunningChains(), 0);
    EXPECT_TRUE(boardOf(*layer)["hint"].is_null());

    // Play goes on with more moves (the failed dialog's continue): the board is checked again, so a board
    // without a move is not left as it is, and a board with one gets its hint.
    layer->updateLastCanMoveCount(5);
    layer->setGameOver(false);
    sprig::headless::runFrames(10 * 60 + 1);
    const nlohmann::json b = boardOf(*layer);
    EXPECT_TRUE(!b["hint"].is_null() || layer->getBoard().candy != atTheEnd.candy) << b;
}

}  // namespace
