// The playback state behind the archive's keys, without a window.
#include "archive/PlaybackControl.h"

#include "link/DvrPacket.h"

#include <gtest/gtest.h>

namespace {

// Play from a stop returns START and Play while playing returns CHANGE; Request joins the SetTimes
// bounds, the given channel and a control word built from direction, speed and action.
TEST(PlaybackControl, KeysStartThenChangeAndStopClearsTheControlWord) {
    CPlaybackControl control;
    control.SetTimes(0x11, 0x22);
    EXPECT_EQ(control.Play(FALSE, 4), PLAY_ACTION_START);
    EXPECT_TRUE(control.IsPlaying());
    EXPECT_EQ(control.Play(TRUE, CPlaybackControl::kNormalSpeed), PLAY_ACTION_CHANGE);
    EXPECT_TRUE(control.IsReverse());
    const PlayRequest request = control.Request(2);
    EXPECT_EQ(request.dwStart, 0x11u);
    EXPECT_EQ(request.dwEnd, 0x22u);
    EXPECT_EQ(request.byChannel, 2);
    EXPECT_EQ(request.dwControl,
              MakePlayControl(PLAY_REVERSE, CPlaybackControl::kNormalSpeed, PLAY_ACTION_CHANGE));

    // Stop clears both playing and reverse and leaves a control word of 0, so the next Play starts
    // again.
    control.Stop();
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_FALSE(control.IsReverse());
    EXPECT_EQ(control.Request(PLAY_ALL_CHANNELS).dwControl, 0u);
    EXPECT_EQ(control.Play(FALSE, 4), PLAY_ACTION_START);

    // PlayEvent plays forward at kEventSpeed as a start.
    control.PlayEvent();
    EXPECT_EQ(control.Request(0).dwControl,
              MakePlayControl(PLAY_FORWARD, CPlaybackControl::kEventSpeed, PLAY_ACTION_START));
    // An answer without a picture ends playback.
    control.Ended();
    EXPECT_FALSE(control.IsPlaying());
}

// CountPress is true on odd counts; after PressedStop the next press reads as even, and
// ForgetPresses restarts the count.
TEST(PlaybackControl, OddPressCountsEnableTheFileKeys) {
    CPlaybackControl control;
    EXPECT_TRUE(control.CountPress());
    EXPECT_FALSE(control.CountPress());
    EXPECT_TRUE(control.CountPress());
    control.PressedStop();
    EXPECT_FALSE(control.CountPress());
    control.ForgetPresses();
    EXPECT_TRUE(control.CountPress());
}

} // namespace
