#pragma once
// The application's main frame: a top-level window that holds the one view.

#include "platform/Wnd.h"

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override = default;

    // Where and how the frame is created; derived frames adjust it before creation.
    struct CREATESTRUCT {
        int x = 0;
        int y = 0;
        int cx = 0;
        int cy = 0;
        DWORD style = WS_POPUP | WS_VISIBLE;
    };
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    BOOL LoadFrame(const std::string& title);

protected:
    void OnClose() override;

private:
};
