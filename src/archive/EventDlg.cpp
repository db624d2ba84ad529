/*
 * Lists alarm event records from the link's event file in a three-column list and, on a double
 * click, asks the owning archive dialog to play from that event's moment on its channel.
 * OnInitDialog sizes the columns and, when told to load, reads the file as fixed-size records.
 * AddEventRecord drops records whose fields are out of range, writes the channel, type and time
 * texts, and stores the packed time in the row's data with a fault code above it. DoModalWithOwner
 * links the dialog to its owner before it runs; OnDestroy removes that link only while the owner
 * still points at this dialog.
 */
#include "archive/EventDlg.h"

#include "archive/ArchiveDlg.h"
#include "link/EventFile.h"
#include "link/RemoteControl.h"
#include "platform/DataExchange.h"
#include "platform/DebugOutput.h"
#include "platform/DialogTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Kind = CDialogTemplate::Kind;

constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP;

// A record's byYear is added to this for display and packing, so byYear 0 lists as the base year
// itself.
constexpr int kYearBase = 1996;
// Highest field values a record may carry and still be listed.
constexpr BYTE kMaxChannel = 4;
constexpr BYTE kMaxYear = 100;
constexpr BYTE kMaxMonth = 12;
constexpr BYTE kMaxDay = 31;
// Hour 24 still lists, but EventFault marks it as no such moment, since requests stop at
// kLastHour.
constexpr BYTE kMaxHour = 24;
constexpr BYTE kMaxMinute = 59;
constexpr BYTE kMaxSecond = 59;

// Why a listed event cannot be played, kept above its packed moment in the row's data: the
// moment does not exist, or its year does not fit the six bits the request has for it.
constexpr DWORD_PTR kEventPlayable = 0;
constexpr DWORD_PTR kEventNoSuchMoment = 1;
constexpr DWORD_PTR kEventYearTooLate = 2;
// The fault sits 32 bits above the packed time, so a row's data needs a pointer-sized value wider
// than 32 bits, as the assert demands.
constexpr int kEventFaultShift = 32;
static_assert(sizeof(DWORD_PTR) * 8 > kEventFaultShift, "a row keeps the moment and the fault");
// The request keeps the year offset in six bits, so 63 is the largest offset it can carry.
constexpr int kLastRequestYear = kYearBase + 63;
constexpr BYTE kLastHour = 23;
constexpr const char* kNoSuchMomentText = "# NO SUCH EVENT TIME #";
constexpr const char* kYearTooLateText = "# EVENT YEAR TOO LATE #";

// month must be 1 to 12; EventFault checks this before calling. A year divisible by 100 but not by
// 400 gets 28 days in February.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The month test comes first, and || stops there, so DaysInMonth never indexes outside its table.
// Day 0, a day past the month's end, or hour 24 gives no such moment; only a real moment is then
// checked for a late year.
DWORD_PTR EventFault(const AlarmEventRecord& record, int year) {
    if (record.byMonth < 1 || record.byMonth > kMaxMonth || record.byDay < 1 ||
        record.byDay > DaysInMonth(year, record.byMonth) || record.byHour > kLastHour) {
        return kEventNoSuchMoment;
    }
    return year > kLastRequestYear ? kEventYearTooLate : kEventPlayable;
}

// Channels a double click may play, 1-based.
constexpr int kFirstPlayChannel = 1;
constexpr int kLastPlayChannel = 16;
// The channel column is read back at most this long.
constexpr int kChannelTextMax = 32;
// The "CH" before the channel number.
constexpr std::size_t kChannelPrefix = 2;

// Column widths in twentieths of the list's width.
constexpr int kWidthParts = 20;
// 4 + 7 + 9 parts add up to kWidthParts, so the three columns share the list's whole width.
constexpr int kChannelParts = 4;
constexpr int kTypeParts = 7;
constexpr int kTimeParts = 9;
// Left off the list's width for its frame.
constexpr int kListFrame = 6;

// The event bits' texts from bit 7 down; each brings its own leading blank.
constexpr const char* kEventBitTexts[CEventDlg::kEventTexts] = {
    " Normal Close",    " Normal Open",     " Alarm 0 -> 1",      " Alarm 1 -> 0",
    " no loss -> loss", " loss -> no loss", " NoEvent -> Motion", " Motion -> NoEvent"};

// The layout is in dialog units: the list fills the top and Cancel sits centred below it.
CDialogTemplate MakeTemplate() {
    CDialogTemplate t;
    t.strCaption = "Event";
    t.dwStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 262;
    t.cy = 190;
    t.strFontFace = "Microsoft Sans Serif";
    t.nPointSize = 9;
    t.items = {
        {Kind::ListView,
         CEventDlg::IDC_EVENT_LIST,
         "",
         7,
         7,
         248,
         155,
         kTabStop | LVS_REPORT | LVS_SINGLESEL,
         {}},
        {Kind::Button,
         CEventDlg::IDC_EVENT_CANCEL,
         "Cancel",
         106,
         169,
         50,
         14,
         kTabStop | BS_PUSHBUTTON,
         {}},
    };
    return t;
}

} // namespace

CEventDlg::CEventDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CEventDlg::~CEventDlg() = default;

const CDialogTemplate* CEventDlg::GetTemplate() const {
    // Built once, on the first call, and shared by every later dialog.
    static const CDialogTemplate dlgTemplate = MakeTemplate();
    return &dlgTemplate;
}

void CEventDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_EVENT_LIST, m_listEvent);
}

// The owner knows this dialog from before DoModal until OnDestroy. bLoad decides whether
// OnInitDialog reads the file.
int CEventDlg::DoModalWithOwner(CArchiveDlg* pOwner, BOOL bLoad) {
    m_pOwner = pOwner;
    m_bLoad = bLoad;
    if (m_pOwner != nullptr) {
        m_pOwner->SetEventList(this);
    }
    return DoModal();
}

void CEventDlg::MakeEventTexts() {
    for (int i = 0; i < kEventTexts; ++i) {
        std::snprintf(m_szEventText[i], sizeof(m_szEventText[i]), "%s", kEventBitTexts[i]);
    }
}

BOOL CEventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    MakeEventTexts();
    m_listEvent.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CRect rect;
    m_listEvent.GetWindowRect(&rect);
    // For a list 400 pixels wide: (400 - 6) / 20 = 19, giving columns of 76, 133 and 171 pixels.
    const int part = (rect.Width() - kListFrame) / kWidthParts;
    m_listEvent.InsertColumn(0, "Channel", LVCFMT_CENTER, part * kChannelParts);
    m_listEvent.InsertColumn(1, "Alarm Type", LVCFMT_CENTER, part * kTypeParts);
    m_listEvent.InsertColumn(2, "Date/Time", LVCFMT_CENTER, part * kTimeParts);
    // Without a load the list stays empty.
    if (m_bLoad) {
        LoadEventFile();
    }
    return TRUE;
}

// Reads no more than the link ever stores, so a foreign file of any size costs a bounded time.
void CEventDlg::LoadEventFile() {
    m_listEvent.DeleteAllItems();
    std::FILE* file = std::fopen(EventFilePath().c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    // A larger file is read only up to this size; the rest is never read.
    std::vector<BYTE> data(CRemoteControl::kMaxEventLogSize);
    const std::size_t size = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    // A tail shorter than one record is skipped.
    for (std::size_t at = 0; at + sizeof(AlarmEventRecord) <= size;
         at += sizeof(AlarmEventRecord)) {
        AlarmEventRecord record;
        std::memcpy(&record, data.data() + at, sizeof(record));
        AddEventRecord(record);
    }
}

void CEventDlg::AddEventRecord(const AlarmEventRecord& record) {
    // Only upper bounds are tested here. A zero month or day is still listed, and EventFault flags
    // it.
    if (record.byChannel > kMaxChannel || record.byYear > kMaxYear || record.byMonth > kMaxMonth ||
        record.byDay > kMaxDay || record.byHour > kMaxHour || record.byMinute > kMaxMinute ||
        record.bySecond > kMaxSecond) {
        return;
    }
    // One buffer serves both the channel text and the time text.
    char text[kEventTextSize * kEventTexts];
    std::snprintf(text, sizeof(text), "CH%d", record.byChannel);
    const int nItem = m_listEvent.InsertItem(m_listEvent.GetItemCount(), text);
    // A failed insert returns a negative index, and the record is then left out.
    if (nItem < 0) {
        return;
    }
    std::string type;
    if (record.byEvent == 0) {
        type = "No Event";
    } else {
        // Bit 7 maps to text 0 and bit 0 to text 7. For example, byEvent 0x81 reads " Normal Close
        // Motion -> NoEvent".
        for (int bit = kEventTexts - 1; bit >= 0; --bit) {
            if (record.byEvent & (1u << bit)) {
                type += m_szEventText[kEventTexts - 1 - bit];
            }
        }
    }
    m_listEvent.SetItemText(nItem, 1, type);
    const int year = record.byYear + kYearBase;
    std::snprintf(text, sizeof(text), "[ %04d/%02d/%02d ] %02d:%02d:%02d", year, record.byMonth,
                  record.byDay, record.byHour, record.byMinute, record.bySecond);
    m_listEvent.SetItemText(nItem, 2, text);
    // Each field is masked to its bit width, so the fault code stored alongside tells whether
    // these bits name the listed moment.
    const DWORD packed = MakeTimeCost(year, record.byMonth, record.byDay, record.byHour,
                                      record.byMinute, record.bySecond);
    m_listEvent.SetItemData(nItem, packed | EventFault(record, year) << kEventFaultShift);
}

// Packs second into bits 0 to 5, minute into 6 to 11, hour into 12 to 16, day into 17 to 21, month
// into 22 to 25 and the year offset into 26 to 31. A year below the base is taken as an offset
// already; high bits beyond a field's width are lost.
DWORD CEventDlg::MakeTimeCost(int year, int month, int day, int hour, int minute, int second) {
    const int field = year >= kYearBase ? year - kYearBase : year;
    const DWORD packed =
        (static_cast<DWORD>(second) & 0x3F) | (static_cast<DWORD>(minute) & 0x3F) << 6 |
        (static_cast<DWORD>(hour) & 0x1F) << 12 | (static_cast<DWORD>(day) & 0x1F) << 17 |
        (static_cast<DWORD>(month) & 0x0F) << 22 | (static_cast<DWORD>(field) & 0x3F) << 26;
    // The trace unpacks the value again, so a field cut by its mask shows here.
    TRACE("MakeTimeCost : %04d-%02d-%02d %02d:%02d:%02d -> %x\r\n",
          static_cast<int>(packed >> 26 & 0x3F) + kYearBase, static_cast<int>(packed >> 22 & 0x0F),
          static_cast<int>(packed >> 17 & 0x1F), static_cast<int>(packed >> 12 & 0x1F),
          static_cast<int>(packed >> 6 & 0x3F), static_cast<int>(packed & 0x3F), packed);
    return packed;
}

BOOL CEventDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Cancel ends the dialog with IDOK, the same result a double click gives.
    if (LOWORD(wParam) == IDC_EVENT_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CEventDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_EVENT_LIST && header->code == NM_DBLCLK) {
            OnDblclkEventList(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
            return 0;
        }
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CEventDlg::OnDblclkEventList(const NMITEMACTIVATE& activate) {
    if (m_pOwner != nullptr) {
        // The file buttons are disabled even when the click hits no row.
        m_pOwner->DisableFileButtons();
    }
    if (activate.iItem >= 0) {
        const DWORD_PTR data = m_listEvent.GetItemData(activate.iItem);
        // The low 32 bits hold the packed time; the fault code sits above them.
        const DWORD dwTime = static_cast<DWORD>(data);
        const std::string channel =
            m_listEvent.GetItemText(activate.iItem, 0).substr(0, kChannelTextMax);
        // "CH3" is parsed from offset 2 and gives 3. A text of two characters or fewer gives 0,
        // which no play channel accepts.
        const BYTE n =
            channel.size() > kChannelPrefix
                ? static_cast<BYTE>(std::strtol(channel.c_str() + kChannelPrefix, nullptr, 10))
                : 0;
        const DWORD_PTR fault = data >> kEventFaultShift;
        if (fault != kEventPlayable && m_pOwner != nullptr) {
            // Listed as it came, but no request can name that moment: nothing is sent.
            m_pOwner->ShowStatusLine(fault == kEventYearTooLate ? kYearTooLateText
                                                                : kNoSuchMomentText);
        } else if (n >= kFirstPlayChannel && n <= kLastPlayChannel && m_pOwner != nullptr) {
            // The owner takes the channel 0-based, so CH3 is sent as 2.
            m_pOwner->PlayFromEvent(dwTime, static_cast<BYTE>(n - 1), TRUE);
        }
    }
    // The dialog closes whatever the click led to.
    EndDialog(IDOK);
}

void CEventDlg::OnDestroy() {
    // The link is cleared only while the owner still points here, so a list registered after this
    // one keeps its link.
    if (m_pOwner != nullptr && m_pOwner->EventList() == this) {
        m_pOwner->SetEventList(nullptr);
    }
    CDialog::OnDestroy();
}
