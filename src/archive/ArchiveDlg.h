#pragma once
// The archive window: search and playback of the recorder's recordings. Shown in place of the
// main frame while the application is in archive mode.

#include "platform/Clock.h"
#include "platform/Dialog.h"

#include <string>

class CTavorinView;
class CRemoteControl;

class CArchiveDlg : public CDialog {
public:
    static constexpr UINT IDD = 178;
    static constexpr int kChannelCount = 4;
    static constexpr BYTE kAllChannels = 255;

    CArchiveDlg();
    ~CArchiveDlg() override;

    // Creates the hidden window and ties it to the view and the link.
    BOOL Create(CTavorinView* pView, CRemoteControl* pLink);

    // Called by the link.
    void SetArchiveRange(DWORD startDate, DWORD startTime, DWORD endDate, DWORD endTime);
    void DrawChannel(int channel, CDC* pDC);
    void ShowFoundTime(DWORD dateWord, DWORD timeWord);
    void ShowPosition(DWORD calendarTime, int flag, const SYSTEMTIME& request);
    void ShowPlayResult(BYTE result);
    void ShowSearchStatus(const std::string& text);
    void OnEventFileStored();
    void ToggleActivity();

    // Called by the view.
    void ResetPictures();
    void ShowLinkStatus(int code);
    // Full screen: the window covers the screen from its corner; windowed: centred.
    void PlaceWindow(BOOL bFullScreen);

    CTavorinView* m_pView = nullptr;
    CRemoteControl* m_pLink = nullptr;
    SYSTEMTIME m_dtRequest{};
    BYTE m_bPlaying = 0;
    BYTE m_bReverse = 0;
    BYTE m_bySelChannel = kAllChannels;
    BOOL m_bSearching = FALSE;
    int m_nSearchPictureCount = 0;
    BOOL m_bArchiveActive = FALSE;
    BOOL m_bRecording = FALSE;
    const BYTE* m_pChannelBits[kChannelCount] = {};
    DWORD m_dwChannelBitsSize[kChannelCount] = {}; // bytes of the buffer at m_pChannelBits
    BITMAPINFOHEADER m_bihChannel[kChannelCount] = {};
    BYTE m_byEvenField[kChannelCount] = {};

    // What the recorder last reported, until the archive display shows it.
    DWORD m_dwRange[4] = {};
    DWORD m_dwFoundDate = 0;
    DWORD m_dwFoundTime = 0;
    BYTE m_byPlayResult = 0;
    std::string m_strSearchStatus;
    BOOL m_bActivityOn = FALSE;
    int m_nEventFilesStored = 0;
    int m_nLinkStatus = 0;
};
