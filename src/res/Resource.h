#pragma once
// Bitmap resource numbers of the skins: the two window skins, the time slider and every face of
// the skinned buttons.

#include "platform/Types.h"

// Main view: channel lamps, on and off, for channels 1 to 4.
constexpr UINT IDB_CHANNEL1_ON = 129;
constexpr UINT IDB_CHANNEL1_OFF = 130;
constexpr UINT IDB_CHANNEL2_ON = 131;
constexpr UINT IDB_CHANNEL2_OFF = 132;
constexpr UINT IDB_CHANNEL3_ON = 133;
constexpr UINT IDB_CHANNEL3_OFF = 134;
constexpr UINT IDB_CHANNEL4_ON = 135;
constexpr UINT IDB_CHANNEL4_OFF = 136;

// Main view: the 800x600 skin.
constexpr UINT IDB_MAIN_SKIN = 162;

// Main view: connect and disconnect share these faces.
constexpr UINT IDB_CONNECT_OFF = 163;
constexpr UINT IDB_CONNECT_ON = 164;

// Main view: layout buttons.
constexpr UINT IDB_SPLIT_SINGLE_OFF = 165;
constexpr UINT IDB_SPLIT_SINGLE_ON = 166;
constexpr UINT IDB_SPLIT_QUAD_OFF = 167;
constexpr UINT IDB_SPLIT_QUAD_ON = 168;

// Main view: PTZ direction pad, normal and pressed, in the order of the button indexes.
constexpr UINT IDB_PTZ_UP = 189;
constexpr UINT IDB_PTZ_UP_PRESSED = 190;
constexpr UINT IDB_PTZ_UP_LEFT = 191;
constexpr UINT IDB_PTZ_UP_LEFT_PRESSED = 192;
constexpr UINT IDB_PTZ_LEFT = 193;
constexpr UINT IDB_PTZ_LEFT_PRESSED = 194;
constexpr UINT IDB_PTZ_DOWN_LEFT = 195;
constexpr UINT IDB_PTZ_DOWN_LEFT_PRESSED = 196;
constexpr UINT IDB_PTZ_DOWN = 197;
constexpr UINT IDB_PTZ_DOWN_PRESSED = 198;
constexpr UINT IDB_PTZ_DOWN_RIGHT = 199;
constexpr UINT IDB_PTZ_DOWN_RIGHT_PRESSED = 200;
constexpr UINT IDB_PTZ_RIGHT = 201;
constexpr UINT IDB_PTZ_RIGHT_PRESSED = 202;
constexpr UINT IDB_PTZ_UP_RIGHT = 203;
constexpr UINT IDB_PTZ_UP_RIGHT_PRESSED = 204;

// Main view: circular monitoring.
constexpr UINT IDB_ROTATE_ON = 206;
constexpr UINT IDB_ROTATE_OFF = 207;

// Main view: the small tile of the Archive and Setting push buttons.
constexpr UINT IDB_SMALL_TILE = 216;
constexpr UINT IDB_SMALL_TILE_PRESSED = 217;

// Receive activity indicator.
constexpr UINT IDB_ACTIVITY_OFF = 220;
constexpr UINT IDB_ACTIVITY_ON = 221;

// Main view: zoom and focus plus and minus.
constexpr UINT IDB_PTZ_PLUS = 222;
constexpr UINT IDB_PTZ_PLUS_PRESSED = 223;
constexpr UINT IDB_PTZ_MINUS = 224;
constexpr UINT IDB_PTZ_MINUS_PRESSED = 225;

// Archive window: the 1024x769 skin, and the time slider's track and thumb.
constexpr UINT IDB_ARCHIVE_SKIN = 228;
constexpr UINT IDB_TIME_TRACK = 229;
constexpr UINT IDB_TIME_THUMB = 230;

// Archive window: AVI recording.
constexpr UINT IDB_RECORD_OFF = 257;
constexpr UINT IDB_RECORD_ON = 258;

// Main view: Exit.
constexpr UINT IDB_EXIT = 261;
constexpr UINT IDB_EXIT_PRESSED = 262;

// Archive window: back to the live monitor.
constexpr UINT IDB_VIEWER = 263;
constexpr UINT IDB_VIEWER_PRESSED = 264;

// Archive window: channel buttons, off and on, for channels 1 to 4.
constexpr UINT IDB_ARCHIVE_CHANNEL1_OFF = 265;
constexpr UINT IDB_ARCHIVE_CHANNEL1_ON = 266;
constexpr UINT IDB_ARCHIVE_CHANNEL2_OFF = 267;
constexpr UINT IDB_ARCHIVE_CHANNEL2_ON = 268;
constexpr UINT IDB_ARCHIVE_CHANNEL3_OFF = 269;
constexpr UINT IDB_ARCHIVE_CHANNEL3_ON = 270;
constexpr UINT IDB_ARCHIVE_CHANNEL4_OFF = 271;
constexpr UINT IDB_ARCHIVE_CHANNEL4_ON = 272;

// Archive window: the tile of the save, print and event push buttons.
constexpr UINT IDB_FILE_TILE = 297;
constexpr UINT IDB_FILE_TILE_PRESSED = 298;

// Archive window: layout buttons.
constexpr UINT IDB_ARCHIVE_QUAD_OFF = 321;
constexpr UINT IDB_ARCHIVE_QUAD_ON = 322;
constexpr UINT IDB_ARCHIVE_SINGLE_ON = 323;
constexpr UINT IDB_ARCHIVE_SINGLE_OFF = 324;

// Archive window: playback buttons, on and off.
constexpr UINT IDB_FAST_REVERSE_ON = 352;
constexpr UINT IDB_FAST_REVERSE_OFF = 353;
constexpr UINT IDB_REVERSE_ON = 354;
constexpr UINT IDB_REVERSE_OFF = 355;
constexpr UINT IDB_STOP_ON = 356;
constexpr UINT IDB_STOP_OFF = 357;
constexpr UINT IDB_FORWARD_ON = 358;
constexpr UINT IDB_FORWARD_OFF = 359;
constexpr UINT IDB_FAST_FORWARD_ON = 360;
constexpr UINT IDB_FAST_FORWARD_OFF = 361;

// Archive window: jump buttons, pressed and normal.
constexpr UINT IDB_JUMP_BEGIN_PRESSED = 380;
constexpr UINT IDB_JUMP_BEGIN = 381;
constexpr UINT IDB_HOUR_BACK_PRESSED = 382;
constexpr UINT IDB_HOUR_BACK = 383;
constexpr UINT IDB_HOUR_FORWARD_PRESSED = 384;
constexpr UINT IDB_HOUR_FORWARD = 385;
constexpr UINT IDB_JUMP_END_PRESSED = 386;
constexpr UINT IDB_JUMP_END = 387;

// Main view: PTZ camera address plus and minus, pressed and normal.
constexpr UINT IDB_CAMERA_PLUS_PRESSED = 390;
constexpr UINT IDB_CAMERA_PLUS = 391;
constexpr UINT IDB_CAMERA_MINUS_PRESSED = 392;
constexpr UINT IDB_CAMERA_MINUS = 393;
