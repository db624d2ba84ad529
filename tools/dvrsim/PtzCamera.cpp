/*
 * Models a moving pan/tilt/zoom head in fixed point. Command first brings the position up to the
 * command's time under the old motion, then changes one motion. Advance integrates the elapsed
 * milliseconds and clamps the view; a time at or before the last one moves nothing but still
 * becomes the new reference.
 */
#include "dvrsim/PtzCamera.h"

#include "dvrsim/SceneRenderer.h"
#include "link/DvrPacket.h"

namespace {

constexpr std::int64_t FIXED = 1000;
// World pixels per second at the widest zoom (slower in world terms when zoomed in, so the
// picture moves at the same pace), and zoom units per second.
constexpr std::int64_t PAN_SPEED = 240;
constexpr std::int64_t TILT_SPEED = 120;
constexpr std::int64_t ZOOM_SPEED = 1000;

int Direction(BYTE byDirection) {
    return byDirection == PTZ_INCREASE ? 1 : -1;
}

} // namespace

PtzCamera::PtzCamera()
    : m_nCenterX(SceneRenderer::HomeView().nCenterX * FIXED),
      m_nCenterY(SceneRenderer::HomeView().nCenterY * FIXED),
      m_nZoom(SceneRenderer::HomeView().nZoom * FIXED), m_nPan(0), m_nTilt(0), m_nZoomDirection(0),
      m_nLastMs(0) {}

bool PtzCamera::Command(BYTE byFunction, BYTE byDirection, std::int64_t nNowMs) {
    // Focus and anything numbered above it are refused; any other accepted function that is not
    // pan or tilt drives the zoom.
    if (byDirection > PTZ_STOP || byFunction == PTZ_FOCUS || byFunction > PTZ_FOCUS) {
        return false;
    }
    Advance(nNowMs);
    const int nMotion = byDirection == PTZ_STOP ? 0 : Direction(byDirection);
    switch (byFunction) {
    case PTZ_PAN:
        m_nPan = nMotion;
        break;
    case PTZ_TILT:
        m_nTilt = nMotion;
        break;
    default:
        m_nZoomDirection = nMotion;
        break;
    }
    return true;
}

void PtzCamera::Advance(std::int64_t nNowMs) {
    const std::int64_t nElapsed = nNowMs - m_nLastMs;
    m_nLastMs = nNowMs;
    if (nElapsed <= 0 || !IsMoving()) {
        return;
    }
    // nZoom is the zoom in thousandths, so at 2000 one second of pan moves 240 * 1000 * 1000 /
    // 2000 = 120000 thousandths, which is 120 world pixels. One second of zoom adds 1000 to the
    // zoom.
    const std::int64_t nZoom = m_nZoom / FIXED;
    m_nCenterX += m_nPan * PAN_SPEED * nElapsed * FIXED / nZoom;
    m_nCenterY += m_nTilt * TILT_SPEED * nElapsed * FIXED / nZoom;
    m_nZoom += m_nZoomDirection * ZOOM_SPEED * nElapsed;
    const PtzView clamped = SceneRenderer::ClampView(View());
    // Against a limit the position stops there instead of running on unseen.
    if (clamped.nCenterX != View().nCenterX) {
        m_nCenterX = clamped.nCenterX * FIXED;
    }
    if (clamped.nCenterY != View().nCenterY) {
        m_nCenterY = clamped.nCenterY * FIXED;
    }
    if (clamped.nZoom != View().nZoom) {
        m_nZoom = clamped.nZoom * FIXED;
    }
}

PtzView PtzCamera::View() const {
    return PtzView{static_cast<int>(m_nCenterX / FIXED), static_cast<int>(m_nCenterY / FIXED),
                   static_cast<int>(m_nZoom / FIXED)};
}

bool PtzCamera::IsMoving() const {
    return m_nPan != 0 || m_nTilt != 0 || m_nZoomDirection != 0;
}
