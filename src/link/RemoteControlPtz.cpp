// The link's PTZ commands: a pad button becomes one or two PTZ packets.
#include "link/RemoteControl.h"

#include "link/DvrPacket.h"
#include "platform/DebugOutput.h"

namespace {

// The field named pan holds the PTZ function for every entry, tilt, zoom and focus included;
// increase holds the direction. PtzWord puts the function in the low byte and the direction, or
// PTZ_STOP on release, in the high byte.
struct PtzMove {
    BYTE pan;
    BYTE increase;
};

// Per pad button: the first packet's function and direction, and the second one's for the
// diagonals.
constexpr PtzMove kPtzFirst[] = {
    {PTZ_TILT, PTZ_DECREASE}, {PTZ_TILT, PTZ_DECREASE},  {PTZ_PAN, PTZ_DECREASE},
    {PTZ_TILT, PTZ_INCREASE}, {PTZ_TILT, PTZ_INCREASE},  {PTZ_TILT, PTZ_INCREASE},
    {PTZ_PAN, PTZ_INCREASE},  {PTZ_TILT, PTZ_DECREASE},  {PTZ_ZOOM, PTZ_INCREASE},
    {PTZ_ZOOM, PTZ_DECREASE}, {PTZ_FOCUS, PTZ_INCREASE}, {PTZ_FOCUS, PTZ_DECREASE}};
// Read only for diagonal buttons (odd index below 8), so its eight entries always cover the index;
// the zero entries at even indices are never used.
constexpr PtzMove kPtzSecond[] = {{0, 0}, {PTZ_PAN, PTZ_DECREASE}, {0, 0}, {PTZ_PAN, PTZ_DECREASE},
                                  {0, 0}, {PTZ_PAN, PTZ_INCREASE}, {0, 0}, {PTZ_PAN, PTZ_INCREASE}};
// Matches kPtzFirst's length. A larger index leaves m_wPtzCommandInfo as it was, and that previous
// word is still sent.
constexpr BYTE kPtzButtons = 12;

constexpr BYTE kPtzTypeUserDefine = 0;
constexpr BYTE kPtzTypeLegacy = 3;
constexpr BYTE kPtzTypeLegacyAlternate = 4;

// Buttons 1, 3, 5 and 7 need two packets: for example, 3 sends tilt increase, then pan decrease.
bool IsDiagonal(BYTE index) {
    return index < 8 && index % 2 == 1;
}

WORD PtzWord(const PtzMove& move, BYTE pressed) {
    return static_cast<WORD>(move.pan | ((pressed ? move.increase : PTZ_STOP) << 8));
}

} // namespace

void CRemoteControl::SendPtz(BYTE ptzType, BYTE camera, BYTE index, BYTE pressed) {
    m_byPtzCamera = camera;
    const BYTE v = m_nVerifyVersionInfo;
    BYTE p = ptzType;
    // A user-defined type becomes legacy 3 on version 1 and 4 on version 2; on any other version
    // it stays 0.
    if (p == kPtzTypeUserDefine) {
        p = v == DVR_VERSION_1
                ? kPtzTypeLegacy
                : (v == DVR_VERSION_2 ? kPtzTypeLegacyAlternate : kPtzTypeUserDefine);
    }
    // On other versions, types above 3 move up by one, so 4 is sent as 5.
    if (p > kPtzTypeLegacy && v != DVR_VERSION_1 && v != DVR_VERSION_2) {
        p = static_cast<BYTE>(p + 1);
    }
    // Captures p by reference, so the second call below sends the changed type.
    auto sendMoves = [&](bool trace) {
        m_wPtzTarget = static_cast<WORD>(p | (camera << 8));
        if (index < kPtzButtons) {
            m_wPtzCommandInfo = PtzWord(kPtzFirst[index], pressed);
        }
        if (trace) {
            TRACE("nCommandType :%d m_wPtzCommandInfo:%04x \r\n", index, m_wPtzCommandInfo);
        }
        SendCommand(SEND_PTZ, TRUE);
        if (IsDiagonal(index)) {
            m_wPtzCommandInfo = PtzWord(kPtzSecond[index], pressed);
            SendCommand(SEND_PTZ, TRUE);
        }
    };
    sendMoves(true);
    // Version-1 recorders drive legacy cameras with either number: send both.
    if (p == kPtzTypeLegacy && v == DVR_VERSION_1) {
        p = kPtzTypeLegacyAlternate;
        sendMoves(false);
    }
}
