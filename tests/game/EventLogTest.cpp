// The level's event log behind the script runner's `play`: kept only while capture is on, a cleared candy told as
// its score picture and its clearing, the cascade's find left to the clearing, emptied by each take, and bounded
// with the rest counted.
#include "play/PlayRecord.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace {

struct CaptureOn {
    CaptureOn() { EventLog::setCapture(true); }
    ~CaptureOn() { EventLog::setCapture(false); }
};

std::vector<LevelEvent> aClearing() {
    return {{.kind = LevelEventKind::CascadeRun, .cell = {3, 4}},
            {.kind = LevelEventKind::Score, .value = 60, .total = 600},
            {.kind = LevelEventKind::Cleared, .cell = {3, 4}, .gid = 31, .value = 0, .variant = 2}};
}

}  // namespace

TEST(EventLog, KeepsTheRulesDecisionsWhileCaptureIsOn) {
    EventLog off;
    off.add(aClearing());
    EXPECT_TRUE(off.take().empty());  // a level played in a window keeps nothing

    const CaptureOn on;
    EventLog log;
    log.add(aClearing());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"score +60 = 600", "picture 3,4 2", "cleared 3,4 31 by 0"}));
    EXPECT_TRUE(log.take().empty());
}

TEST(EventLog, PastItsBoundTheRestAreCounted) {
    const CaptureOn on;
    EventLog log;
    const std::vector<LevelEvent> one = {{.kind = LevelEventKind::Busy}};
    for (std::size_t i = 0; i < EventLog::kMostKept + 3; ++i) log.add(one);
    const std::vector<std::string> texts = log.take();
    ASSERT_EQ(texts.size(), EventLog::kMostKept + 1);
    EXPECT_EQ(texts.back(), "(3 more events dropped)");
    log.add(one);
    EXPECT_EQ(log.take(), std::vector<std::string>{"busy"});
}
