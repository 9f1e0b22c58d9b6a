// The interactive session as a bot sees it: one answer per command as it is sent, the program's end and its
// standard error read back, a program that went silent never waited on forever.
#include <gtest/gtest.h>

#include "ScriptSession.h"

namespace kelvo::test {
namespace {

TEST(Session, AnswersEachCommandBeforeTheNextIsSent) {
    SessionOptions options;
    options.size = "320x480";
    ScriptSession s(options);
    ASSERT_TRUE(s.started()) << s.startError();
    // Nothing asked yet: the watchdog gives up instead of waiting for an answer that never comes.
    EXPECT_FALSE(s.readLine(0.2));
    ASSERT_TRUE(s.send("wait 0.5"));
    const std::optional<Json> first = s.dump();
    ASSERT_TRUE(first);
    EXPECT_EQ(integer(field(*first, "frame")), 30);
    EXPECT_EQ(integer(field(field(*first, "scene"), "w")), 480);  // the design's, on any screen
    ASSERT_TRUE(s.send("set chosen int 7"));
    ASSERT_TRUE(s.send("get chosen"));
    EXPECT_EQ(integer(field(Json::parse(s.readLine().value_or("")), "value")), 7);
    const SessionEnd& end = s.finish();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_GT(end.peakKilobytes, 0);
}

TEST(Session, ABadCommandEndsTheProgramAndItsWordsAreKept) {
    ScriptSession s;
    ASSERT_TRUE(s.started()) << s.startError();
    s.send("fly 1 2");
    // The program has stopped: no answer comes, and further commands find nobody reading.
    EXPECT_FALSE(s.dump());
    const SessionEnd& end = s.finish();
    EXPECT_EQ(end.status, 2);
    EXPECT_NE(end.err.find("fly"), std::string::npos) << end.err;
    EXPECT_FALSE(s.send("dump"));
    EXPECT_EQ(s.finish().status, 2);  // a second finish gives the same end
}

TEST(Session, AProgramThatCannotStartIsNamed) {
    SessionOptions options;
    options.program = "/no/such/kelvo";
    ScriptSession s(options);
    EXPECT_FALSE(s.started());
    EXPECT_NE(s.startError().find("/no/such/kelvo"), std::string::npos);
    EXPECT_FALSE(s.send("dump"));
    EXPECT_FALSE(s.readLine(0.1));
    EXPECT_EQ(s.finish().status, -1);
}

}  // namespace
}  // namespace kelvo::test
