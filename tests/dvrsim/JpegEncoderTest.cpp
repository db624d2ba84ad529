// Pictures are baseline JFIF with 4:2:0 chroma and always larger than 3072 bytes, even a flat
// one at the lowest quality.
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>

namespace {

// True when 0xFF followed by byMarker occurs anywhere in the bytes, not only at segment starts.
bool HasMarker(const std::vector<BYTE>& jpeg, BYTE byMarker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == byMarker) {
            return true;
        }
    }
    return false;
}

// A flat grey picture at qualities 1 and 100 and a rendered 704 by 240 scene at quality 80 must
// each exceed 3072 bytes and open with the JFIF application segment. Each must also use a baseline
// frame, end in FF D9, and decode through TurboJPEG at its own size as 4:2:0 YCbCr.
TEST(JpegEncoder, BaselineJfif420AboveTheMinimumSize) {
    SimImage flat(320, 240);
    flat.FillRect(0, 0, 320, 240, SimColor{128, 128, 128});
    SimImage scene(704, 240);
    SceneRenderer::Render(scene, 0, SceneRenderer::HomeView(), 0, "CAM1", "2024/01/15 12:00:00");

    JpegEncoder encoder;
    // One decoder handle serves all three pictures.
    tjhandle hDecoder = tjInitDecompress();
    for (const auto& [pImage, nQuality] :
         {std::pair{&flat, 1}, std::pair{&flat, 100}, std::pair{&scene, 80}}) {
        const std::vector<BYTE> jpeg = encoder.Encode(*pImage, nQuality);
        EXPECT_GT(jpeg.size(), 3072u) << nQuality;
        // Start of image, then the APP0 segment with length 16 and the identifier JFIF followed by
        // a zero byte.
        const std::vector<BYTE> jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
        ASSERT_TRUE(std::equal(jfif.begin(), jfif.end(), jpeg.begin()));
        EXPECT_TRUE(HasMarker(jpeg, 0xC0)) << "baseline frame";
        EXPECT_FALSE(HasMarker(jpeg, 0xC2)) << "no progressive frame";
        EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
        EXPECT_EQ(jpeg.back(), 0xD9);
        int nWidth = 0;
        int nHeight = 0;
        int nSubsampling = -1;
        int nColorspace = -1;
        ASSERT_EQ(tjDecompressHeader3(hDecoder, jpeg.data(), jpeg.size(), &nWidth, &nHeight,
                                      &nSubsampling, &nColorspace),
                  0);
        EXPECT_EQ(nWidth, pImage->Width());
        EXPECT_EQ(nHeight, pImage->Height());
        EXPECT_EQ(nSubsampling, TJSAMP_420);
        EXPECT_EQ(nColorspace, TJCS_YCbCr);
        // Three bytes per pixel; a pitch of 0 tells TurboJPEG the rows are packed with no padding.
        std::vector<BYTE> pixels(static_cast<size_t>(nWidth) * nHeight * 3);
        EXPECT_EQ(tjDecompress2(hDecoder, jpeg.data(), jpeg.size(), pixels.data(), nWidth, 0,
                                nHeight, TJPF_BGR, 0),
                  0);
    }
    tjDestroy(hDecoder);
}

} // namespace
