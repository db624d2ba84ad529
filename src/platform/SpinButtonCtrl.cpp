/*
 * Arrow clicks from the toolkit widget go to Step, which first takes any number typed into the
 * buddy, then offers the change to the parent as UDN_DELTAPOS, moves the position within the range
 * (clamping or wrapping), and rewrites the buddy text. SetRange32 and SetPos32 keep the position
 * clamped to the range whichever end is larger. The style word kept by Create decides the arrow
 * layout, wrapping and buddy formatting.
 */
#include "platform/SpinButtonCtrl.h"

#include "platform/Edit.h"
#include "platform/NativeWidget.h"

#include <QBoxLayout>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kThousandsGroup = 3;
constexpr char kThousandsSeparator = ',';

} // namespace

CSpinButtonCtrl::~CSpinButtonCtrl() {
    DetachWidget();
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    // Recorded before the base Create, because CreateWidget and the buddy methods read these style
    // bits.
    m_dwSpinStyle = dwStyle;
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

platform::NativeWidget CSpinButtonCtrl::CreateWidget(platform::NativeWidget parent) {
    const bool bHorizontal = (m_dwSpinStyle & UDS_HORZ) != 0;
    auto* frame = new QWidget(parent);
    auto* layout =
        new QBoxLayout(bHorizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Left or down steps back, right or up steps forward; a held arrow repeats.
    auto* back = new QToolButton(frame);
    back->setArrowType(bHorizontal ? Qt::LeftArrow : Qt::DownArrow);
    auto* forward = new QToolButton(frame);
    forward->setArrowType(bHorizontal ? Qt::RightArrow : Qt::UpArrow);
    for (QToolButton* arrow : {back, forward}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        // Ignored size hints with a stretch of 1 each make the two arrows split the frame equally;
        // NoFocus leaves keyboard focus in the buddy.
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    // Vertical puts the forward (up) arrow on top; horizontal puts the back arrow on the left.
    layout->addWidget(bHorizontal ? back : forward, 1);
    layout->addWidget(bHorizontal ? forward : back, 1);
    // Tied to the frame, so the connections end when the frame is deleted.
    QObject::connect(forward, &QToolButton::clicked, frame, [this] { Step(+1); });
    QObject::connect(back, &QToolButton::clicked, frame, [this] { Step(-1); });
    return frame;
}

void CSpinButtonCtrl::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the control by a turn of the loop; it must not call back meanwhile.
void CSpinButtonCtrl::DetachWidget() {
    // Called from both OnDestroy and the destructor; a second call only blocks signals that are
    // already blocked.
    if (platform::WidgetOf(this) != nullptr) {
        for (QToolButton* arrow : platform::WidgetOf(this)->findChildren<QToolButton*>()) {
            arrow->blockSignals(true);
        }
    }
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    CWnd* pOld = m_pBuddy;
    m_pBuddy = pWndBuddy;
    WriteBuddy();
    return pOld;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    m_nLower = nLower;
    m_nUpper = nUpper;
    // Re-clamps the current position into the new range and rewrites the buddy.
    SetPos32(m_nPos);
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CSpinButtonCtrl::SetPos32(int nPos) {
    const int nOld = m_nPos;
    // With the default range 100..0, a request of 150 gives 100.
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    WriteBuddy();
    return nOld;
}

void CSpinButtonCtrl::Step(int nDirection) {
    if (!IsWindowEnabled()) {
        return;
    }
    ReadBuddy();
    NMUPDOWN notify;
    notify.hdr.hwndFrom = this;
    notify.hdr.idFrom = GetDlgCtrlID();
    notify.hdr.code = UDN_DELTAPOS;
    notify.iPos = m_nPos;
    // Towards the upper end: a reversed range counts down.
    notify.iDelta = m_nUpper < m_nLower ? -nDirection : nDirection;
    if (GetParent() != nullptr &&
        GetParent()->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify)) !=
            0) {
        return;
    }
    const int nMin = std::min(m_nLower, m_nUpper);
    const int nMax = std::max(m_nLower, m_nUpper);
    // Summed in long long, so a huge iDelta from the parent cannot overflow.
    const long long nWanted = static_cast<long long>(m_nPos) + notify.iDelta;
    if (nWanted >= nMin && nWanted <= nMax) {
        m_nPos = static_cast<int>(nWanted);
    } else if ((m_dwSpinStyle & UDS_WRAP) != 0) {
        // Wrapping jumps to the far end without carrying the remainder: in 0..10, 8 plus 5 gives
        // 0.
        m_nPos = nWanted > nMax ? nMin : nMax;
    } else {
        m_nPos = nWanted > nMax ? nMax : nMin;
    }
    WriteBuddy();
}

// A position typed into the buddy counts from the next step on.
void CSpinButtonCtrl::ReadBuddy() {
    if (m_pBuddy == nullptr || (m_dwSpinStyle & UDS_SETBUDDYINT) == 0) {
        return;
    }
    std::string digits;
    for (char c : m_pBuddy->GetWindowText()) {
        if (c != kThousandsSeparator) {
            digits += c;
        }
    }
    char* end = nullptr;
    // Leading spaces are skipped and trailing text is ignored, so "1,234x" reads as 1234; text
    // with no number leaves the position as it was.
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (end != digits.c_str()) {
        m_nPos = static_cast<int>(
            std::clamp<long>(value, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper)));
    }
}

void CSpinButtonCtrl::WriteBuddy() {
    if (m_pBuddy == nullptr || (m_dwSpinStyle & UDS_SETBUDDYINT) == 0) {
        return;
    }
    const std::string text =
        FormatPosition(m_nPos, (m_dwSpinStyle & UDS_NOTHOUSANDS) == 0 ? TRUE : FALSE);
    if (auto* edit = dynamic_cast<CEdit*>(m_pBuddy)) {
        edit->SetWindowText(text);
    } else {
        m_pBuddy->SetWindowText(text);
    }
}

std::string CSpinButtonCtrl::FormatPosition(int nPos, BOOL bThousands) {
    // The magnitude is taken as long long, so the most negative int negates without overflow.
    const std::string digits = std::to_string(nPos < 0 ? -static_cast<long long>(nPos) : nPos);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // 1234567 gives "1,234,567".
        if (bThousands && i > 0 && (digits.size() - i) % kThousandsGroup == 0) {
            text += kThousandsSeparator;
        }
        text += digits[i];
    }
    return nPos < 0 ? "-" + text : text;
}
