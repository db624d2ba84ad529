#pragma once
// Where the windows place their controls (client pixels). The skins draw the panels around
// these places and the key faces take their background from the skin beneath them.

#include <QRect>

namespace skin::layout {

// Main view, 800x600.
inline constexpr QSize kMainSize(800, 600);
inline constexpr QRect kVideo(35, 21, 600, 455);
inline constexpr QRect kVersionLabel(45, 478, 95, 12);
inline constexpr QRect kLogo(705, 15, 85, 55);
inline constexpr QRect kClockPanel(680, 130, 100, 61);
inline constexpr QRect kStatusPanel(680, 220, 100, 59);
inline constexpr QRect kActivity(680, 275, 57, 24);
inline constexpr QRect kExit(719, 528, 55, 54);
inline constexpr QRect kSetting(580, 564, 21, 18);
inline constexpr QRect kArchive(490, 564, 21, 18);
inline constexpr QRect kSplitSingle(648, 335, 28, 24);
inline constexpr QRect kSplitQuad(648, 365, 28, 24);
inline constexpr QRect kRotate(648, 395, 28, 24);
inline constexpr QRect kConnect(490, 516, 40, 30);
inline constexpr QRect kDisconnect(490, 538, 40, 30);
inline constexpr int kChannelLampX[4] = {145, 230, 315, 400};
inline constexpr QRect ChannelLamp(int ch) {
    return QRect(kChannelLampX[ch], 560, 21, 22);
}
// PTZ pad, by button index 0 to 7 (up, up-left, left, down-left, down, down-right, right,
// up-right); the diagonals are placed hidden.
inline constexpr QRect kPtzDirection[8] = {QRect(723, 383, 25, 24), QRect(691, 499, 21, 21),
                                           QRect(688, 417, 25, 24), QRect(691, 573, 21, 21),
                                           QRect(723, 451, 25, 24), QRect(770, 573, 21, 21),
                                           QRect(757, 417, 25, 24), QRect(770, 499, 21, 21)};
inline constexpr QRect kZoomPlus(695, 320, 21, 17);
inline constexpr QRect kZoomMinus(755, 320, 21, 17);
inline constexpr QRect kFocusPlus(695, 340, 21, 17);
inline constexpr QRect kFocusMinus(755, 340, 21, 17);
inline constexpr QRect kCameraPlus(721, 429, 14, 14);
inline constexpr QRect kCameraMinus(736, 429, 14, 14);
inline constexpr QRect kCameraNumber(728, 412, 19, 10);

// Archive window, 1024x768 shown of a 1024x769 skin.
inline constexpr QSize kArchiveSize(1024, 769);
inline constexpr QRect kPicture(14, 19, 740, 560);
inline constexpr QRect kSlider(93, 616, 513, 23);
inline constexpr QRect kTimeText(620, 615, 54, 20);
inline constexpr QRect kCalendar(805, 55, 195, 162);
inline constexpr QRect kViewer(928, 689, 67, 66);
inline constexpr QRect kSave(760, 608, 37, 32);
inline constexpr QRect kPrint(885, 608, 37, 32);
inline constexpr QRect kEvent(760, 648, 37, 32);
inline constexpr QRect kRecord(885, 648, 37, 32);
inline constexpr QRect kJump[4] = {QRect(821, 531, 43, 38), QRect(864, 531, 43, 38),
                                   QRect(907, 531, 43, 38), QRect(949, 531, 43, 38)};
// Fast reverse, reverse, stop, forward, fast forward.
inline constexpr QRect kPlay[5] = {QRect(846, 428, 66, 45), QRect(833, 481, 52, 36),
                                   QRect(884, 482, 52, 36), QRect(935, 481, 52, 36),
                                   QRect(911, 428, 66, 45)};
inline constexpr QRect kArchiveSingle(761, 460, 36, 31);
inline constexpr QRect kArchiveQuad(761, 500, 36, 31);
inline constexpr int kArchiveChannelX[4] = {192, 304, 416, 528};
inline constexpr QRect ArchiveChannel(int ch) {
    return QRect(kArchiveChannelX[ch], 720, 28, 31);
}

// The slider's bitmaps: the track is drawn at its own size, so the archive window shows its
// left kSlider.width() columns; the thumb travels with a 4-pixel margin at each end.
inline constexpr QSize kTrackSize(593, 21);
inline constexpr QSize kThumbSize(8, 15);
inline constexpr int kThumbMargin = 4;
inline constexpr int kSecondsPerDay = 86400;

// Sample site logos.
inline constexpr QSize kSmallLogo(85, 55);
inline constexpr QSize kBigLogo(165, 65);

} // namespace skin::layout
