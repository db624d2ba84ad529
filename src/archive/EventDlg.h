#pragma once
// The modal list of the recorder's alarm event log, read from the file the link stores. A double
// click plays the event's channel back from the event's moment in the archive window.

#include "archive/AlarmEventRecord.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"

#include <string>

class CArchiveDlg;

class CEventDlg : public CDialog {
public:
    static constexpr UINT IDD = 179;

    static constexpr UINT IDC_EVENT_LIST = 1064;
    static constexpr UINT IDC_EVENT_CANCEL = 1065;

    // Texts of the event bits, bit 7 first.
    static constexpr int kEventTexts = 8;
    static constexpr int kEventTextSize = 64;

    explicit CEventDlg(CWnd* pParent = nullptr);
    ~CEventDlg() override;

    // Runs the list with the archive window as owner; with bLoad set the file is read at once.
    virtual int DoModalWithOwner(CArchiveDlg* pOwner, BOOL bLoad);
    // Empties the list and fills it from the stored event file.
    void LoadEventFile();
    // One row for a record whose fields are in range; other records are skipped.
    void AddEventRecord(const AlarmEventRecord& record);

    // The event's moment packed into bit fields: second, minute, hour, day, month, then the
    // year since 1996 in the top six bits.
    static DWORD MakeTimeCost(int year, int month, int day, int hour, int minute, int second);

    CListCtrl m_listEvent;

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void OnDblclkEventList(const NMITEMACTIVATE& activate);

private:
    void MakeEventTexts();

    char m_szEventText[kEventTexts][kEventTextSize] = {};
    CArchiveDlg* m_pOwner = nullptr;
    BOOL m_bLoad = FALSE;
};
