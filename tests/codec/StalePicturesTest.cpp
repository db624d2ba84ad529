// The stale-picture rule on its own clock: one channel cut, all cut, resumed, and slow channels.
#include "codec/StalePictures.h"

#include <gtest/gtest.h>

namespace {

// Pictures of the channels every `every` ms from `from` until `until`.
void Feed(CStalePictures& rule, std::initializer_list<int> channels, std::int64_t from,
          std::int64_t until, std::int64_t every) {
    for (std::int64_t t = from; t <= until; t += every) {
        for (int c : channels) {
            rule.Note(c, t);
        }
    }
}

TEST(StalePicturesTest, AChannelThatStopsGoesStaleAfterThreeSecondsAndClearsWithAPicture) {
    CStalePictures rule(4);
    EXPECT_FALSE(rule.IsStale(0, 100000)); // nothing shown yet: nothing to mark
    Feed(rule, {0, 1, 2, 3}, 0, 5000, 100);
    Feed(rule, {0, 2, 3}, 5100, 9000, 100); // channel 1 cut at 5 s
    EXPECT_EQ(rule.UsualInterval(0), 100);
    EXPECT_FALSE(rule.IsStale(1, 8000));
    EXPECT_TRUE(rule.IsStale(1, 8001));
    for (int c : {0, 2, 3}) {
        EXPECT_FALSE(rule.IsStale(c, 9000)) << c;
    }
    // All cut: each goes stale three seconds after its last picture.
    for (int c : {0, 2, 3}) {
        EXPECT_TRUE(rule.IsStale(c, 12001)) << c;
    }
    rule.Note(1, 12500);
    EXPECT_FALSE(rule.IsStale(1, 12600));
    rule.Forget();
    EXPECT_FALSE(rule.IsStale(0, 99999));
}

TEST(StalePicturesTest, ASlowChannelWaitsTenOfItsIntervals) {
    CStalePictures rule(2);
    Feed(rule, {0}, 0, 10000, 1000); // one picture a second
    EXPECT_EQ(rule.UsualInterval(0), 1000);
    EXPECT_FALSE(rule.IsStale(0, 19999));
    EXPECT_TRUE(rule.IsStale(0, 20001));
    // Channels beyond the rule's count are never stale.
    rule.Note(7, 0);
    EXPECT_FALSE(rule.IsStale(7, 100000));
}

} // namespace
