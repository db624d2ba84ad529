/*
 * Tracks one press through m_bPressed and the on state through m_bCheck, and shows them through
 * SetImage, which only switches to a loaded face. A button-down picks the pressed face. Release,
 * reached from a button-up or a mouse move, or CancelPress, reached from disabling, ends the
 * press. Every report to the parent is posted, not sent.
 */
#include "controls/StaticButton.h"

void CStaticButton::LoadBitmaps(UINT nFace0, UINT nFace1, UINT nFace2, UINT nFace3, int nIndex,
                                int nMode) {
    const UINT ids[kFaceCount] = {nFace0, nFace1, nFace2, nFace3};
    m_nIndex = nIndex;
    m_nMode = nMode;
    for (int face = 0; face < kFaceCount; ++face) {
        m_nBitmapID[face] = ids[face];
        m_hBitmap[face].DeleteObject();
        if (ids[face] != 0) {
            m_hBitmap[face].LoadBitmap(ids[face]);
        }
    }
    // Reloading while face 0 shows must still repaint with the new bitmap.
    if (m_nCurImage == kFaceOff) {
        Invalidate(TRUE);
    }
    SetImage(kFaceOff);
}

void CStaticButton::SetImage(int nFace) {
    // An out-of-range, repeated or unloaded face leaves m_nCurImage unchanged, so no repaint
    // happens.
    if (nFace < 0 || nFace >= kFaceCount || nFace == m_nCurImage || m_nBitmapID[nFace] == 0) {
        return;
    }
    Invalidate(TRUE);
    m_nCurImage = nFace;
}

void CStaticButton::SetCheck(BOOL bCheck) {
    const BOOL check = bCheck != FALSE ? TRUE : FALSE;
    // A toggle's check changes silently: the parent gets no message.
    if (m_nMode == kModeToggle) {
        m_bCheck = check;
        SetImage(check ? kFaceOn : kFaceOff);
        return;
    }
    // A momentary button posts its press or release only when the state changes, so setting the
    // same state twice posts once.
    SetImage(check ? kFaceDown : kFaceUp);
    if (m_bCheck != check) {
        PostToParent(kMsgButtonPress, static_cast<WPARAM>(m_nIndex), check);
    }
    m_bCheck = check;
}

void CStaticButton::CancelPress() {
    // The capture is let go even when no press is pending.
    if (GetCapture() == this) {
        ReleaseCapture();
    }
    if (!m_bPressed) {
        return;
    }
    m_bPressed = FALSE;
    if (m_nMode == kModeMomentary) {
        ReleaseMomentary();
    } else {
        SetImage(m_bCheck ? kFaceOn : kFaceOff);
    }
}

void CStaticButton::OnPaint() {
    CPaintDC dc(this);
    // Nothing is drawn until SetImage has accepted a first face.
    if (m_nCurImage < 0) {
        return;
    }
    CRect rect;
    GetClientRect(&rect);
    dc.DrawBitmap(0, 0, rect.Width(), rect.Height(), &m_hBitmap[m_nCurImage]);
}

// Synthetic input reaches a disabled button too; it must take none.
void CStaticButton::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) {
        return;
    }
    m_bPressed = TRUE;
    if (m_nMode == kModeMomentary) {
        SetCapture();
        SetImage(kFaceDown);
        PostToParent(kMsgButtonPress, static_cast<WPARAM>(m_nIndex), 1);
        m_bCheck = TRUE;
    } else {
        // A toggle takes no capture; the pressed face reflects the state the click is leaving.
        SetImage(m_bCheck ? kFacePressedOn : kFacePressedOff);
    }
}

void CStaticButton::OnLButtonUp(UINT, CPoint) {
    if (IsWindowEnabled()) {
        Release();
    }
}

// While it holds the mouse, only a move over the button itself counts.
void CStaticButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (!IsWindowEnabled()) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (GetCapture() == this && !client.PtInRect(point)) {
        return;
    }
    CStatic::OnMouseMove(nFlags, point);
    // Over a button with no pending press, this posts kMsgButtonHover on each move.
    Release();
}

void CStaticButton::Release() {
    if (GetCapture() == this) {
        ReleaseCapture();
    }
    if (!m_bPressed) {
        PostToParent(kMsgButtonHover, 0, 0);
        return;
    }
    m_bPressed = FALSE;
    if (m_nMode == kModeMomentary) {
        ReleaseMomentary();
    } else {
        // The face shows the new state before m_bCheck flips below: a button that was off shows
        // kFaceOn, then m_bCheck turns TRUE.
        SetImage(m_bCheck ? kFaceOff : kFaceOn);
    }
    // A momentary button posts this after its release message, so the parent hears the release
    // first.
    PostToParent(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(this));
    if (m_nMode == kModeToggle) {
        m_bCheck = m_bCheck ? FALSE : TRUE;
    }
}

// A disabled button hears no more input, so it lets a held press go.
void CStaticButton::OnEnable(BOOL bEnable) {
    CStatic::OnEnable(bEnable);
    if (!bEnable) {
        CancelPress();
    }
    Invalidate(TRUE);
}

void CStaticButton::OnDestroy() {
    if (GetCapture() == this) {
        ReleaseCapture();
    }
    for (CBitmap& bitmap : m_hBitmap) {
        bitmap.DeleteObject();
    }
    CStatic::OnDestroy();
}

// A momentary button comes up: the parent hears the release.
void CStaticButton::ReleaseMomentary() {
    SetImage(kFaceUp);
    PostToParent(kMsgButtonPress, static_cast<WPARAM>(m_nIndex), 0);
    m_bCheck = FALSE;
}

void CStaticButton::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (GetParent() != nullptr) {
        GetParent()->PostMessage(message, wParam, lParam);
    }
}
