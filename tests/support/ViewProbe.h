#pragma once
// The live monitor's state, which the operator's earlier clicks and the link's earlier events
// would have left: tests set it up and read it.

#include "monitor/TavorinView.h"

class ViewProbe {
public:
    explicit ViewProbe(CTavorinView& view) : m_view(view) {}

    BYTE& ConnectState() { return m_view.m_byConnectState; }
    WORD& SplitMode() { return m_view.m_wSplitMode; }
    WORD& SelChannel() { return m_view.m_wSelChannel; }
    BOOL (&ChannelSeen())[CTavorinView::kChannelSlots] { return m_view.m_bChannelSeen; }
    BYTE& ChannelCount() { return m_view.m_byChannelCount; }
    const CRect (&DrawRect() const)[CTavorinView::kChannelSlots] { return m_view.m_crDrawRect; }
    CFont& SmallFont() { return m_view.m_fontSmall; }
    BOOL& DisplayChanged() { return m_view.m_bDisplayChanged; }
    BYTE& PtzCamera() { return m_view.m_byPtzCamera; }
    WORD& Rotate() { return m_view.m_wRotate; }

private:
    CTavorinView& m_view;
};

// Changes some of the view's settings as the Setting dialog does: all at once, then handed on.
template <typename Edit> void EditSettings(CTavorinView& view, Edit edit) {
    MonitorSettings settings = view.Settings();
    edit(settings);
    view.SetSettings(settings);
}
