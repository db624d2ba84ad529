// The marks survive JPEG and are read by the client's own sampling rule: every picture size,
// channel and field, from the lowest to the highest quality.
#include "dvrsim/ChannelMarkPainter.h"
#include "MarkReader.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loops over four sizes, five channels, two fields and three qualities, 120 encodes in all. The
// scene is rendered first and the marks painted over it, so the marks must be read back through
// the scene and JPEG loss.
TEST(ChannelMarkPainter, ClientReadsChannelAndFieldAtEverySizeAndQuality) {
    const struct {
        int nWidth;
        int nHeight;
    } sizes[] = {{704, 240}, {640, 240}, {352, 288}, {320, 240}};
    JpegEncoder encoder;
    for (const auto& size : sizes) {
        for (int nChannel : {0, 1, 2, 3, 13}) {
            for (bool bOdd : {true, false}) {
                for (int nQuality : {1, 80, 100}) {
                    SimImage image(size.nWidth, size.nHeight);
                    SceneRenderer::Render(image, nChannel, SceneRenderer::HomeView(), 1234,
                                          "CAM" + std::to_string(nChannel + 1),
                                          "2024/01/15 12:00:00");
                    ChannelMarkPainter::Paint(image, nChannel, bOdd);
                    const MarkReading reading = ReadMarks(encoder.Encode(image, nQuality));
                    // Labels each failure with its case. The ASSERT stops the test at the first
                    // picture that does not decode, since the other readings would mean nothing.
                    const std::string where = std::to_string(size.nWidth) + "x" +
                                              std::to_string(size.nHeight) + " channel " +
                                              std::to_string(nChannel) + (bOdd ? " odd" : " even") +
                                              " quality " + std::to_string(nQuality);
                    ASSERT_TRUE(reading.bDecoded) << where;
                    EXPECT_EQ(reading.nSum, nChannel) << where;
                    // Channel 13 shows the difference between the two readings: nSum carries the
                    // whole number, while nChannel is 13 % 4 = 1.
                    EXPECT_EQ(reading.nChannel, nChannel % 4) << where;
                    EXPECT_EQ(reading.bOddField, bOdd) << where;
                }
            }
        }
    }
}

} // namespace
