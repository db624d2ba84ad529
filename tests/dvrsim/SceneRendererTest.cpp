// A user tells the cameras apart, sees them move over time and sees the camera follow PTZ.
#include "dvrsim/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Share of pixels that differ clearly between two pictures of the same size.
double ChangedShare(const SimImage& a, const SimImage& b) {
    size_t nChanged = 0;
    const size_t nPixels = static_cast<size_t>(a.Width()) * a.Height();
    for (size_t i = 0; i < nPixels; ++i) {
        int nDiff = 0;
        for (size_t c = 0; c < 3; ++c) {
            nDiff += std::abs(a.Bits()[3 * i + c] - b.Bits()[3 * i + c]);
        }
        nChanged += nDiff > 60 ? 1 : 0;
    }
    return static_cast<double>(nChanged) / static_cast<double>(nPixels);
}

SimImage Shot(int nChannel, PtzView view, std::int64_t nSceneMs) {
    SimImage image(704, 240);
    SceneRenderer::Render(image, nChannel, view, nSceneMs, "CAM", "2024/01/15 12:00:00");
    return image;
}

TEST(SceneRenderer, ChannelsDifferScenesMoveAndTheViewFollowsPtz) {
    const PtzView home = SceneRenderer::HomeView();
    for (int nChannel = 1; nChannel < 4; ++nChannel) {
        EXPECT_GT(ChangedShare(Shot(0, home, 0), Shot(nChannel, home, 0)), 0.3) << nChannel;
    }
    // The car (in sight from 4 s on) moves; the rest of the scene stays.
    const double moved = ChangedShare(Shot(0, home, 5000), Shot(0, home, 6500));
    EXPECT_GT(moved, 0.005);
    EXPECT_LT(moved, 0.2);

    PtzView panned = home;
    panned.nCenterX += 200;
    PtzView zoomed = home;
    zoomed.nZoom = 2500;
    EXPECT_GT(ChangedShare(Shot(0, home, 0), Shot(0, panned, 0)), 0.3);
    EXPECT_GT(ChangedShare(Shot(0, home, 0), Shot(0, zoomed, 0)), 0.3);

    // A view beyond the world stops at its edge.
    PtzView far = home;
    far.nCenterX = -5000;
    far.nZoom = 99999;
    const PtzView clamped = SceneRenderer::ClampView(far);
    EXPECT_EQ(clamped.nZoom, SceneRenderer::MAX_ZOOM);
    EXPECT_EQ(clamped.nCenterX, SceneRenderer::VIEW_SPAN_WIDTH * SceneRenderer::MIN_ZOOM /
                                    SceneRenderer::MAX_ZOOM / 2);
}

} // namespace
