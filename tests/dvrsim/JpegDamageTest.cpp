// Each damaged start is one of the forms the client repairs (and a repaired picture decodes to
// the original); the unrepairable one is refused by that rule.
#include "dvrsim/JpegDamage.h"
#include "MarkReader.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Renders channel 2's home view at 352 by 288, encodes it at quality 80, then damages copies with
// each start fault, with and without the end marker. Each damaged copy must begin with the listed
// bytes, end in 0xD9 only when the end is kept, and repair back to the exact original.
TEST(JpegDamage, StartsAndEndsTheClientRepairs) {
    SimImage image(352, 288);
    SceneRenderer::Render(image, 2, SceneRenderer::HomeView(), 0, "CAM3", "2024/01/15 12:00:00");
    JpegEncoder encoder;
    const std::vector<BYTE> original = encoder.Encode(image, 80);

    const struct {
        JpegStartFault fault;
        std::vector<BYTE> start;
    } cases[] = {
        {JpegStartFault::Intact, {0xFF, 0xD8, 0xFF, 0xE0, 0x00}},
        {JpegStartFault::ExtraFf, {0xFF, 0xFF, 0xD8, 0xFF, 0xE0, 0x00}},
        {JpegStartFault::LostFf, {0xD8, 0xFF, 0xE0, 0x00}},
        {JpegStartFault::TwoBytes, {0x00, 0x00, 0xFF, 0xD8, 0xFF, 0xE0, 0x00}},
    };
    for (const auto& c : cases) {
        for (bool bDropEnd : {false, true}) {
            std::vector<BYTE> damaged = original;
            JpegDamage::Apply(damaged, c.fault, bDropEnd);
            ASSERT_TRUE(std::equal(c.start.begin(), c.start.end(), damaged.begin()));
            EXPECT_EQ(damaged.back() == 0xD9, !bDropEnd);
            EXPECT_EQ(RepairLikeClient(damaged), original);
        }
    }

    // The unrepairable form puts 0xDB right after the start marker, which matches none of the
    // starts RepairLikeClient knows, so the repair returns nothing.
    std::vector<BYTE> unrepairable = original;
    JpegDamage::Apply(unrepairable, JpegStartFault::Unrepairable, false);
    EXPECT_EQ(std::vector<BYTE>(unrepairable.begin(), unrepairable.begin() + 4),
              (std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xDB}));
    EXPECT_TRUE(RepairLikeClient(unrepairable).empty());

    // Cycle picks a form by picture number: 0 to 3 run through the four repairable forms, and 4
    // starts again at Intact. A fixed fault is returned unchanged for every number.
    const JpegStartFault cycle[] = {JpegStartFault::Intact, JpegStartFault::ExtraFf,
                                    JpegStartFault::LostFf, JpegStartFault::TwoBytes,
                                    JpegStartFault::Intact};
    for (unsigned n = 0; n < 5; ++n) {
        EXPECT_EQ(JpegDamage::ForPicture(JpegStartFault::Cycle, n), cycle[n]) << n;
        EXPECT_EQ(JpegDamage::ForPicture(JpegStartFault::LostFf, n), JpegStartFault::LostFf);
    }
}

} // namespace
