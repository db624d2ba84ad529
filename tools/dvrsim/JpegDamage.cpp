/*
 * Damages one encoded picture. ForPicture turns Cycle into a concrete start fault by picture
 * number, and Apply then edits the bytes in place, so Apply must be given that resolved fault.
 */
#include "dvrsim/JpegDamage.h"

#include <cstddef>

namespace {

constexpr BYTE MARKER = 0xFF;
constexpr BYTE QUANT_TABLE = 0xDB;
constexpr BYTE END_OF_IMAGE = 0xD9;
constexpr BYTE STRAY_BYTE = 0x00;
constexpr size_t APP0_MARKER_OFFSET = 3;

constexpr JpegStartFault CYCLE[] = {JpegStartFault::Intact, JpegStartFault::ExtraFf,
                                    JpegStartFault::LostFf, JpegStartFault::TwoBytes};

} // namespace

JpegStartFault JpegDamage::ForPicture(JpegStartFault fault, unsigned nPicture) {
    if (fault != JpegStartFault::Cycle) {
        return fault;
    }
    // Four entries, so picture 5 gets CYCLE[1], ExtraFf, and picture 4 starts a new round intact.
    return CYCLE[nPicture % (sizeof(CYCLE) / sizeof(CYCLE[0]))];
}

void JpegDamage::Apply(std::vector<BYTE>& jpeg, JpegStartFault fault, bool bDropEndMarker) {
    // The end marker goes only when the last two bytes really are FF D9; shorter or unterminated
    // data stays as it is.
    if (bDropEndMarker && jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == MARKER &&
        jpeg.back() == END_OF_IMAGE) {
        jpeg.resize(jpeg.size() - 2);
    }
    switch (fault) {
    case JpegStartFault::ExtraFf:
        jpeg.insert(jpeg.begin(), MARKER);
        break;
    case JpegStartFault::LostFf:
        if (!jpeg.empty()) {
            jpeg.erase(jpeg.begin());
        }
        break;
    case JpegStartFault::TwoBytes:
        jpeg.insert(jpeg.begin(), 2, STRAY_BYTE);
        break;
    case JpegStartFault::Unrepairable:
        if (jpeg.size() > APP0_MARKER_OFFSET) {
            jpeg[APP0_MARKER_OFFSET] = QUANT_TABLE;
        }
        break;
    case JpegStartFault::Intact:
    case JpegStartFault::Cycle:
        break;
    }
}
