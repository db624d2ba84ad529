// The archive window's keyboard and tips: Esc goes back to the live monitor as Viewer does,
// space plays and stops, the arrow keys step the time of day; each key names itself in a tip.
#include "archive/ArchiveDlg.h"

#include <string>

namespace {

struct KeyTip {
    UINT nID;
    const char* text;
};
constexpr KeyTip kKeyTips[] = {
    {CArchiveDlg::IDC_VIEWER, "Back to live"},
    {CArchiveDlg::IDC_SAVE, "Save the pictures"},
    {CArchiveDlg::IDC_PRINT, "Print the pictures"},
    {CArchiveDlg::IDC_EVENT, "Event list"},
    {CArchiveDlg::IDC_SPLIT_SINGLE, "Single view"},
    {CArchiveDlg::IDC_SPLIT_QUAD, "Quad view"},
    {CArchiveDlg::IDC_FAST_REVERSE, "Fast reverse"},
    {CArchiveDlg::IDC_REVERSE, "Reverse"},
    {CArchiveDlg::IDC_STOP, "Stop"},
    {CArchiveDlg::IDC_FORWARD, "Play"},
    {CArchiveDlg::IDC_FAST_FORWARD, "Fast forward"},
    {CArchiveDlg::IDC_RECORD, "Record AVI files"},
    {CArchiveDlg::IDC_JUMP_BEGIN, "First recorded moment"},
    {CArchiveDlg::IDC_HOUR_BACK, "One hour back"},
    {CArchiveDlg::IDC_HOUR_FORWARD, "One hour forward"},
    {CArchiveDlg::IDC_JUMP_END, "Last recorded moment"},
    {CArchiveDlg::IDC_ACTIVITY, "Pictures arriving"},
    {CArchiveDlg::IDC_TIME_SLIDER, "Time of day"},
};

// How far the arrow keys move the time of day, in seconds.
constexpr int kMinuteStep = 60;
constexpr int kHourStep = 3600;

} // namespace

void CArchiveDlg::SetToolTips() {
    for (const KeyTip& tip : kKeyTips) {
        if (CWnd* key = GetDlgItem(tip.nID)) {
            key->SetToolTip(tip.text);
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        m_btnChannel[c].SetToolTip("Camera " + std::to_string(c + 1));
    }
}

void CArchiveDlg::OnShowWindow(BOOL bShow) {
    CDialog::OnShowWindow(bShow);
    if (bShow) {
        SetFocus();
    }
}

BOOL CArchiveDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || !m_bArchiveActive) {
        return FALSE;
    }
    switch (pMsg->wParam) {
    case VK_ESCAPE:
        OnViewer();
        return TRUE;
    case VK_SPACE:
        OnImagePlay(m_playback.IsPlaying() ? IDC_STOP : IDC_FORWARD);
        return TRUE;
    case VK_LEFT:
        StepTimeOfDay(-kMinuteStep);
        return TRUE;
    case VK_RIGHT:
        StepTimeOfDay(kMinuteStep);
        return TRUE;
    case VK_DOWN:
        StepTimeOfDay(-kHourStep);
        return TRUE;
    case VK_UP:
        StepTimeOfDay(kHourStep);
        return TRUE;
    default:
        return FALSE;
    }
}

// As if the operator had dragged the slider there; the slider keeps within the day.
void CArchiveDlg::StepTimeOfDay(int seconds) {
    m_sliderTime.SetPos(m_sliderTime.GetPos() + seconds);
    OnHScroll(TB_THUMBPOSITION, static_cast<UINT>(m_sliderTime.GetPos()), &m_sliderTime);
}
