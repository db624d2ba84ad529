#pragma once
// A button drawn entirely from up to four bitmap resources, standing on a static control.
// Toggle mode: a click flips the on state and the parent gets an ordinary command. Momentary
// mode: the parent also hears when the button goes down and when it comes up, so an action
// lasts as long as the button is held. No text, border or focus mark is ever drawn.
//
// A click completes at the button-up or at the first mouse move over the control after the
// button-down, whichever comes first. A momentary button holds the mouse while it is down, so
// that it comes up wherever the button is released: an action never outlasts the press.

#include "platform/Static.h"

class CStaticButton : public CStatic {
public:
    // Posted to the parent: wParam the index, lParam 1 when a momentary button goes down and 0
    // when it comes up.
    static constexpr UINT kMsgButtonPress = 0x04C8;
    // Posted to the parent, both parameters 0: the mouse moved over, or the left button came up
    // over, a button that was not pressed.
    static constexpr UINT kMsgButtonHover = 0x04CA;

    static constexpr int kModeToggle = 0;
    static constexpr int kModeMomentary = 1;

    // Faces. Toggle mode: off, pressed while on, on, pressed while off. Momentary mode: up and
    // down (faces 2 and 3 unused).
    static constexpr int kFaceOff = 0;
    static constexpr int kFacePressedOn = 1;
    static constexpr int kFaceOn = 2;
    static constexpr int kFacePressedOff = 3;
    static constexpr int kFaceUp = kFaceOff;
    static constexpr int kFaceDown = kFacePressedOn;
    static constexpr int kFaceCount = 4;

    CStaticButton() = default;
    ~CStaticButton() override = default;

    // A face id of 0 leaves that face absent. Shows face 0.
    void LoadBitmaps(UINT nFace0, UINT nFace1, UINT nFace2, UINT nFace3, int nIndex, int nMode);
    // Shows a face; an absent face leaves the current one in place.
    void SetImage(int nFace);
    BOOL GetCheck() const { return m_bCheck; }
    void SetCheck(BOOL bCheck);
    // Ends a pending press without a click.
    void CancelPress();
    BOOL IsPressed() const { return m_bPressed; }

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;
    void OnDestroy() override;

private:
    void Release();
    void ReleaseMomentary();
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);

    CBitmap m_hBitmap[kFaceCount];
    UINT m_nBitmapID[kFaceCount] = {};
    BOOL m_bCheck = FALSE;
    BOOL m_bPressed = FALSE;
    int m_nIndex = 0;
    int m_nMode = kModeToggle;
    int m_nCurImage = -1;
};
