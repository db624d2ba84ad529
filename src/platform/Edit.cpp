/*
 * Connects CEdit to a line-edit subclass. EditWidget turns each key press into WM_KEYDOWN and, for
 * a key that types a character, WM_CHAR, both sent to the owning CEdit. The default OnKeyDown and
 * OnChar hand the same event back through ForwardCurrent, so a subclass that handles those
 * messages itself keeps the key from the line edit. Edits in the widget are copied into the
 * window's text. Detaching, on destroy or destruction, stops both paths from reaching the owner.
 */
#include "platform/Edit.h"

#include "platform/KeyMap.h"
#include "platform/NativeWidget.h"

#include "platform/Surface.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace {

constexpr UINT kFirstPrintable = 0x20;
constexpr char16_t kDeleteCharacter = 0x7F;
// The toolkit's own limit, which stands for no limit.
constexpr int kNoLimit = 32767;

int MaxLength(UINT nLimit) {
    // Zero, and anything at or above the toolkit limit, mean no limit: 0 gives 32767, 100 gives
    // 100.
    return nLimit > 0 && nLimit < static_cast<UINT>(kNoLimit) ? static_cast<int>(nLimit) : kNoLimit;
}

// A key types a character when it carries exactly one; Delete carries one but types nothing.
bool TypesCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    // Arrow keys carry empty text and Delete carries 0x7F, so neither counts as typing.
    return text.size() == 1 && text.at(0).unicode() != kDeleteCharacter;
}

} // namespace

namespace platform {

class EditWidget : public QLineEdit {
public:
    EditWidget(CEdit* owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {}

    // After this, key presses are swallowed and no messages reach the owner.
    void Detach() { m_owner = nullptr; }
    // The key press being dispatched; null for keys that arrive as plain messages.
    const QKeyEvent* Current() const { return m_current; }
    // The line edit's own handling of the key press being dispatched, once.
    void ForwardCurrent() {
        QKeyEvent* event = m_current;
        m_current = nullptr;
        if (event != nullptr) {
            QLineEdit::keyPressEvent(event);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_owner == nullptr) {
            return;
        }
        // The guard notices when a message handler destroys this widget, so m_current is not
        // touched afterwards.
        QPointer<EditWidget> self(this);
        m_current = event;
        m_owner->SendMessage(WM_KEYDOWN, platform::VirtualKeyFromToolkit(event->key()), 1);
        if (self && m_owner != nullptr && TypesCharacter(*event)) {
            // Set again because OnKeyDown may have cleared it. A typing key is not forwarded by
            // OnKeyDown, so the default OnChar forwards it once.
            m_current = event;
            m_owner->SendMessage(WM_CHAR, event->text().at(0).unicode(), 1);
        }
        if (self) {
            // Clearing means a key that no handler forwarded never reaches the line edit.
            m_current = nullptr;
        }
    }

private:
    CWnd* m_owner;
    QKeyEvent* m_current = nullptr;
};

} // namespace platform

namespace {

platform::EditWidget* EditOf(const CWnd* wnd) {
    return static_cast<platform::EditWidget*>(platform::WidgetOf(wnd));
}

} // namespace

CEdit::~CEdit() {
    DetachWidget();
}

BOOL CEdit::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    m_dwEditStyle = dwStyle;
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

platform::NativeWidget CEdit::CreateWidget(platform::NativeWidget parent) {
    // The widget is built from state kept before it existed: the style from Create, the limit from
    // SetLimitText and the text the window already holds.
    auto* edit = new platform::EditWidget(this, parent);
    if ((m_dwEditStyle & ES_PASSWORD) != 0) {
        edit->setEchoMode(QLineEdit::Password);
    }
    if ((m_dwEditStyle & ES_NUMBER) != 0) {
        // Only typing is checked; the program may still set any text.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    edit->setMaxLength(MaxLength(m_nLimitText));
    edit->setText(QString::fromStdString(GetWindowText()));
    // Calls CWnd::SetWindowText directly rather than CEdit's, so the widget's text is not pushed
    // back into the widget.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this](const QString& text) { CWnd::SetWindowText(text.toStdString()); });
    return edit;
}

void CEdit::DetachWidget() {
    if (platform::EditWidget* edit = EditOf(this)) {
        edit->Detach();
        // Disconnecting stops the lambda, which captures this, from running after the CEdit is
        // gone.
        QObject::disconnect(edit, &QLineEdit::textChanged, nullptr, nullptr);
    }
}

void CEdit::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

void CEdit::SetWindowText(const std::string& text) {
    CWnd::SetWindowText(text);
    if (platform::EditWidget* edit = EditOf(this)) {
        // setText emits textChanged when the text differs, which writes the same text into the
        // window once more.
        edit->setText(QString::fromStdString(text));
    }
}

void CEdit::SetFont(CFont* pFont, BOOL bRedraw) {
    CWnd::SetFont(pFont, bRedraw);
    platform::EditWidget* edit = EditOf(this);
    if (edit != nullptr && pFont != nullptr && pFont->Spec() != nullptr) {
        edit->setFont(pFont->Spec()->font);
    }
}

void CEdit::SetLimitText(UINT nMax) {
    m_nLimitText = nMax;
    if (platform::EditWidget* edit = EditOf(this)) {
        edit->setMaxLength(MaxLength(nMax));
    }
}

void CEdit::OnKeyDown(UINT, UINT, UINT) {
    platform::EditWidget* edit = EditOf(this);
    // Only keys that type nothing are forwarded here; typing keys wait for OnChar so the line edit
    // gets them once.
    if (edit != nullptr && edit->Current() != nullptr && !TypesCharacter(*edit->Current())) {
        edit->ForwardCurrent();
    }
}

void CEdit::OnChar(UINT nChar, UINT, UINT) {
    platform::EditWidget* edit = EditOf(this);
    if (edit == nullptr) {
        return;
    }
    if (edit->Current() != nullptr) {
        edit->ForwardCurrent();
    } else if (nChar == VK_BACK) {
        edit->backspace();
    } else if (nChar >= kFirstPrintable) {
        edit->insert(QString(QChar(static_cast<char16_t>(nChar))));
    }
}
