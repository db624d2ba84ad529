// Every bitmap resource the windows load exists at the size its place needs.
#include "res/SkinResources.h"
#include "platform/Gdi.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

namespace {

// One bitmap id with the width and height (cx, cy) it must have.
struct Expected {
    UINT id;
    CSize size;
};

// Sizes shared by several keys, so each key's faces are checked against one value.
constexpr CSize kLamp(21, 22);
constexpr CSize kArrow(25, 24);
constexpr CSize kDiagonal(21, 21);
constexpr CSize kLayoutKey(28, 24);
constexpr CSize kOval(21, 17);
constexpr CSize kCameraKey(14, 14);
constexpr CSize kFileKey(37, 32);
constexpr CSize kArchiveChannel(28, 31);
constexpr CSize kArchiveLayout(36, 31);
constexpr CSize kFastKey(66, 45);
constexpr CSize kPlayKey(52, 36);
constexpr CSize kJumpKey(43, 38);

// The order of entries matters to TheFacesOfEachKeyDiffer. An entry pairs with the next one only
// when the next id is exactly one greater and the size is equal. Moving entries or renumbering ids
// therefore changes the pair count checked there.
constexpr Expected kBitmaps[] = {
    {IDB_CHANNEL1_ON, kLamp},
    {IDB_CHANNEL1_OFF, kLamp},
    {IDB_CHANNEL2_ON, kLamp},
    {IDB_CHANNEL2_OFF, kLamp},
    {IDB_CHANNEL3_ON, kLamp},
    {IDB_CHANNEL3_OFF, kLamp},
    {IDB_CHANNEL4_ON, kLamp},
    {IDB_CHANNEL4_OFF, kLamp},
    {IDB_MAIN_SKIN, CSize(800, 600)},
    {IDB_CONNECT_OFF, CSize(40, 30)},
    {IDB_CONNECT_ON, CSize(40, 30)},
    {IDB_SPLIT_SINGLE_OFF, kLayoutKey},
    {IDB_SPLIT_SINGLE_ON, kLayoutKey},
    {IDB_SPLIT_QUAD_OFF, kLayoutKey},
    {IDB_SPLIT_QUAD_ON, kLayoutKey},
    {IDB_PTZ_UP, kArrow},
    {IDB_PTZ_UP_PRESSED, kArrow},
    {IDB_PTZ_UP_LEFT, kDiagonal},
    {IDB_PTZ_UP_LEFT_PRESSED, kDiagonal},
    {IDB_PTZ_LEFT, kArrow},
    {IDB_PTZ_LEFT_PRESSED, kArrow},
    {IDB_PTZ_DOWN_LEFT, kDiagonal},
    {IDB_PTZ_DOWN_LEFT_PRESSED, kDiagonal},
    {IDB_PTZ_DOWN, kArrow},
    {IDB_PTZ_DOWN_PRESSED, kArrow},
    {IDB_PTZ_DOWN_RIGHT, kDiagonal},
    {IDB_PTZ_DOWN_RIGHT_PRESSED, kDiagonal},
    {IDB_PTZ_RIGHT, kArrow},
    {IDB_PTZ_RIGHT_PRESSED, kArrow},
    {IDB_PTZ_UP_RIGHT, kDiagonal},
    {IDB_PTZ_UP_RIGHT_PRESSED, kDiagonal},
    {IDB_ROTATE_ON, kLayoutKey},
    {IDB_ROTATE_OFF, kLayoutKey},
    {IDB_SMALL_TILE, CSize(21, 18)},
    {IDB_SMALL_TILE_PRESSED, CSize(21, 18)},
    {IDB_ACTIVITY_OFF, CSize(57, 24)},
    {IDB_ACTIVITY_ON, CSize(57, 24)},
    {IDB_PTZ_PLUS, kOval},
    {IDB_PTZ_PLUS_PRESSED, kOval},
    {IDB_PTZ_MINUS, kOval},
    {IDB_PTZ_MINUS_PRESSED, kOval},
    {IDB_ARCHIVE_SKIN, CSize(1024, 769)},
    {IDB_TIME_TRACK, CSize(593, 21)},
    {IDB_TIME_THUMB, CSize(8, 15)},
    {IDB_RECORD_OFF, kFileKey},
    {IDB_RECORD_ON, kFileKey},
    {IDB_EXIT, CSize(55, 54)},
    {IDB_EXIT_PRESSED, CSize(55, 54)},
    {IDB_VIEWER, CSize(67, 66)},
    {IDB_VIEWER_PRESSED, CSize(67, 66)},
    {IDB_ARCHIVE_CHANNEL1_OFF, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL1_ON, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL2_OFF, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL2_ON, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL3_OFF, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL3_ON, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL4_OFF, kArchiveChannel},
    {IDB_ARCHIVE_CHANNEL4_ON, kArchiveChannel},
    {IDB_FILE_TILE, kFileKey},
    {IDB_FILE_TILE_PRESSED, kFileKey},
    {IDB_ARCHIVE_QUAD_OFF, kArchiveLayout},
    {IDB_ARCHIVE_QUAD_ON, kArchiveLayout},
    {IDB_ARCHIVE_SINGLE_ON, kArchiveLayout},
    {IDB_ARCHIVE_SINGLE_OFF, kArchiveLayout},
    {IDB_FAST_REVERSE_ON, kFastKey},
    {IDB_FAST_REVERSE_OFF, kFastKey},
    {IDB_REVERSE_ON, kPlayKey},
    {IDB_REVERSE_OFF, kPlayKey},
    {IDB_STOP_ON, kPlayKey},
    {IDB_STOP_OFF, kPlayKey},
    {IDB_FORWARD_ON, kPlayKey},
    {IDB_FORWARD_OFF, kPlayKey},
    {IDB_FAST_FORWARD_ON, kFastKey},
    {IDB_FAST_FORWARD_OFF, kFastKey},
    {IDB_JUMP_BEGIN_PRESSED, kJumpKey},
    {IDB_JUMP_BEGIN, kJumpKey},
    {IDB_HOUR_BACK_PRESSED, kJumpKey},
    {IDB_HOUR_BACK, kJumpKey},
    {IDB_HOUR_FORWARD_PRESSED, kJumpKey},
    {IDB_HOUR_FORWARD, kJumpKey},
    {IDB_JUMP_END_PRESSED, kJumpKey},
    {IDB_JUMP_END, kJumpKey},
    {IDB_CAMERA_PLUS_PRESSED, kCameraKey},
    {IDB_CAMERA_PLUS, kCameraKey},
    {IDB_CAMERA_MINUS_PRESSED, kCameraKey},
    {IDB_CAMERA_MINUS, kCameraKey},
};

TEST(SkinResources, EveryBitmapLoadsAtTheSizeItsPlaceNeeds) {
    // Each test registers the resources itself before loading any bitmap, so it can run on its
    // own.
    RegisterSkinResources();
    for (const Expected& e : kBitmaps) {
        CBitmap bitmap;
        // ASSERT stops at the first id that fails to load, since its size could not be checked.
        ASSERT_TRUE(bitmap.LoadBitmap(e.id)) << e.id;
        EXPECT_EQ(bitmap.GetSize(), e.size) << e.id;
    }
}

// Returns true only when both bitmaps load, have equal sizes and match at every pixel. A failed
// load or differing sizes also returns false.
bool SamePixels(UINT first, UINT second) {
    CBitmap a;
    CBitmap b;
    if (!a.LoadBitmap(first) || !b.LoadBitmap(second) || a.GetSize() != b.GetSize()) {
        return false;
    }
    // Rows are compared in order, returning at the first differing pixel.
    for (int y = 0; y < a.GetSize().cy; ++y) {
        for (int x = 0; x < a.GetSize().cx; ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// The two faces of a key (neighbouring numbers of one size) must tell its states apart.
TEST(SkinResources, TheFacesOfEachKeyDiffer) {
    RegisterSkinResources();
    int pairs = 0;
    // After a pair is found, i skips past both entries, so each entry belongs to at most one pair.
    // A non-matching neighbour advances i by one and the next entry is tried as a first face.
    for (std::size_t i = 0; i + 1 < std::size(kBitmaps);) {
        const Expected& a = kBitmaps[i];
        const Expected& b = kBitmaps[i + 1];
        // The size check keeps unlike images apart, e.g. IDB_MAIN_SKIN at 800x600 could never pair
        // with a 40x30 button even if their ids were adjacent.
        if (b.id != a.id + 1 || b.size != a.size) {
            ++i;
            continue;
        }
        EXPECT_FALSE(SamePixels(a.id, b.id)) << a.id << " and " << b.id;
        ++pairs;
        i += 2;
    }
    // A different count means a pair was gained or lost in the table, for example through a
    // renumbered id or a moved entry.
    EXPECT_EQ(pairs, 41);
}

} // namespace
