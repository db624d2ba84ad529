/*
 * Maps the button styles onto toolkit widgets: a group box frame, a check box, or a push button
 * for every other kind. A push button's clicks pass through Click, which skips disabled buttons
 * and group boxes. A check box's own clicks record the state the toolkit has already set and
 * notify the parent directly. Both paths end in Notify, which sends WM_COMMAND with BN_CLICKED.
 */
#include "platform/Button.h"

#include "platform/NativeWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

CButton::~CButton() {
    DetachWidget();
}

BOOL CButton::Create(const std::string& caption, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                     UINT nID) {
    // CreateWidget picks the widget kind from this style, so the style is recorded before the
    // window is made.
    m_dwButtonStyle = dwStyle;
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID, caption);
}

void CButton::Click() {
    if (GetButtonStyle() == BS_GROUPBOX || !IsWindowEnabled()) {
        return;
    }
    if (GetButtonStyle() == BS_AUTOCHECKBOX) {
        SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    Notify();
}

void CButton::SetCheck(int nCheck) {
    // Any value other than BST_CHECKED counts as unchecked, so 2 is stored as BST_UNCHECKED.
    m_nCheck = nCheck == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    if (auto* box = dynamic_cast<QCheckBox*>(platform::WidgetOf(this))) {
        // The box's signals are held while it is set, so a change made by code raises none of
        // them.
        const QSignalBlocker quiet(box);
        box->setChecked(m_nCheck == BST_CHECKED);
    }
}

void CButton::Notify() {
    if (GetParent() != nullptr) {
        GetParent()->SendMessage(WM_COMMAND,
                                 MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(this));
    }
}

platform::NativeWidget CButton::CreateWidget(platform::NativeWidget parent) {
    const QString caption = QString::fromStdString(GetWindowText());
    switch (GetButtonStyle()) {
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(caption, parent);
        // The frame line runs through the middle of the title, so that controls placed just
        // below the title stand inside the frame.
        const int half = box->fontMetrics().height() / 2;
        // With a font 15 pixels high, half is 7: the frame starts 7 pixels down, and the title
        // sits 7 pixels in from the frame's left edge.
        box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #a0a0a0; margin-top: "
                                          "%1px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; "
                                          "subcontrol-position: top left; left: %2px; padding: 0 "
                                          "2px; }")
                               .arg(half)
                               .arg(half));
        return box;
    }
    case BS_AUTOCHECKBOX: {
        auto* box = new QCheckBox(caption, parent);
        box->setChecked(m_nCheck == BST_CHECKED);
        // The toolkit has already flipped the box when it reports the click.
        QObject::connect(box, &QCheckBox::clicked, box, [this](bool bChecked) {
            m_nCheck = bChecked ? BST_CHECKED : BST_UNCHECKED;
            Notify();
        });
        return box;
    }
    default: {
        auto* button = new QPushButton(caption, parent);
        // Only BS_DEFPUSHBUTTON becomes the toolkit's default button; BS_PUSHBUTTON and unknown
        // kinds become plain push buttons.
        button->setDefault(GetButtonStyle() == BS_DEFPUSHBUTTON);
        QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
        return button;
    }
    }
}

void CButton::OnDestroy() {
    // Signals stop before the base class tears the window down, since the connected lambdas hold
    // this.
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the button by a turn of the loop; it must not call back meanwhile.
void CButton::DetachWidget() {
    if (platform::WidgetOf(this) != nullptr) {
        platform::WidgetOf(this)->blockSignals(true);
    }
}
