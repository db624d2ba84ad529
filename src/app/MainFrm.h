#pragma once
// The main frame: a borderless 802x602 popup on which the main view paints its 800x600 skin.

#include "platform/FrameWnd.h"

class CMainFrame : public CFrameWnd {
public:
    static constexpr int kFrameWidth = 802;
    static constexpr int kFrameHeight = 602;
    // The visible part of the frame: the border pixels are cut away.
    static constexpr CRect kVisibleRegion{2, 2, 800, 600};

    CMainFrame() = default;
    ~CMainFrame() override = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Full screen: the visible part starts at the screen's corner. Windowed: centred.
    void SetFullScreenLayout(BOOL bFullScreen);

protected:
    int OnCreate() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
