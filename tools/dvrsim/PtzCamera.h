#pragma once
// One channel's pan/tilt/zoom head: a started function keeps moving the view until its stop
// arrives, as a real head does between the press and the release packet.

#include "dvrsim/PtzView.h"
#include "platform/Types.h"

#include <cstdint>

class PtzCamera {
public:
    PtzCamera();

    // Brings the view up to nNowMs, then starts (PTZ_DECREASE, PTZ_INCREASE) or stops
    // (PTZ_STOP) the function. False for a function or direction the head does not know.
    bool Command(BYTE byFunction, BYTE byDirection, std::int64_t nNowMs);
    void Advance(std::int64_t nNowMs);
    PtzView View() const;
    bool IsMoving() const;

private:
    // Position in thousandths of a world pixel and zoom in thousandths of its unit.
    std::int64_t m_nCenterX;
    std::int64_t m_nCenterY;
    std::int64_t m_nZoom;
    int m_nPan;
    int m_nTilt;
    int m_nZoomDirection;
    std::int64_t m_nLastMs;
};
