/*
 * Builds the address control as a frame holding four line edits named "0" to "3", with dot labels
 * between them, and keeps m_nFields as the values behind them. Typing flows from a field's
 * textEdited signal into OnFieldEdited, which stores the value, rewrites the control's text and
 * may move the focus on. SetWindowText goes the other way: ParseFields fills m_nFields and
 * ShowFields pushes it into the edits. Fields are found again by object name, so ShowFields fills
 * nothing until CreateWidget has built them. DetachWidget silences the fields before the control
 * goes, since they call back into it.
 */
#include "platform/IPAddressCtrl.h"

#include "platform/NativeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cctype>

namespace {

// Moves the focus to the following field when a dot is typed into a field.
class DotAdvance : public QObject {
public:
    DotAdvance(QObject* parent, QWidget* frame, int nNext)
        : QObject(parent), m_frame(frame), m_nNext(nNext) {}

protected:
    // Every dot key press is swallowed here, so a dot never lands in the field's text, whether or
    // not the focus moves.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->text() == QString(QChar('.'))) {
            // A field just entered (empty, or its text all selected) keeps the focus: the dot
            // closes the field the digits were typed into, which may have moved on already.
            auto* field = qobject_cast<QLineEdit*>(watched);
            // A field counts as fresh when it is empty or wholly selected, as it is right after
            // the focus arrives with selectAll.
            const bool fresh = field == nullptr || field->text().isEmpty() ||
                               field->selectedText() == field->text();
            // The next field is found by the object name CreateWidget gave it, which is its index.
            auto* next = m_frame->findChild<QLineEdit*>(QString::number(m_nNext));
            if (!fresh && next != nullptr) {
                next->setFocus();
                next->selectAll();
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_frame;
    int m_nNext;
};

constexpr char kSeparator = '.';
constexpr int kFieldDigits = 3;

QLineEdit* FieldOf(const CWnd* wnd, int nField) {
    QWidget* frame = platform::WidgetOf(wnd);
    if (frame == nullptr) {
        return nullptr;
    }
    // The fields are created with the frame as parent, so a direct-child search finds them.
    return frame->findChild<QLineEdit*>(QString::number(nField), Qt::FindDirectChildrenOnly);
}

} // namespace

CIPAddressCtrl::~CIPAddressCtrl() {
    DetachWidget();
}

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    if (!CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID)) {
        return FALSE;
    }
    ShowFields();
    return TRUE;
}

platform::NativeWidget CIPAddressCtrl::CreateWidget(platform::NativeWidget parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (int nField = 0; nField < kFields; ++nField) {
        if (nField > 0) {
            auto* dot = new QLabel(QString(QChar(kSeparator)), frame);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(frame);
        field->setObjectName(QString::number(nField));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kFieldDigits);
        // The three-digit limit and the validator keep the text to digits; OnFieldEdited still
        // clamps the value.
        field->setValidator(new QIntValidator(0, kFieldMax, field));
        field->setTextMargins(0, 0, 0, 0);
        layout->addWidget(field, 1);
        if (nField == 0) {
            // Focus given to the control lands in the first field.
            frame->setFocusProxy(field);
        }
        // The lambda holds this, which is why DetachWidget blocks the fields' signals before the
        // control is destroyed.
        QObject::connect(field, &QLineEdit::textEdited, field, [this, nField](const QString& text) {
            OnFieldEdited(nField, text.toStdString());
        });
        // A typed dot moves on to the next field, as in any address entry.
        if (nField + 1 < kFields) {
            field->installEventFilter(new DotAdvance(field, frame, nField + 1));
        }
    }
    return frame;
}

void CIPAddressCtrl::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the control by a turn of the loop; it must not call back meanwhile.
void CIPAddressCtrl::DetachWidget() {
    for (int nField = 0; nField < kFields; ++nField) {
        if (QLineEdit* field = FieldOf(this, nField)) {
            field->blockSignals(true);
        }
    }
}

std::array<int, CIPAddressCtrl::kFields> CIPAddressCtrl::ParseFields(const std::string& text) {
    std::array<int, kFields> fields = {-1, -1, -1, -1};
    std::size_t pos = 0;
    // pos passes the end after the last part, so missing parts stay -1: "10.20" gives 10, then 20
    // with pos 6 past size 5, leaving -1 and -1.
    for (int nField = 0; nField < kFields && pos <= text.size(); ++nField) {
        std::size_t end = text.find(kSeparator, pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        int value = -1;
        for (std::size_t i = pos; i < end && std::isdigit(static_cast<unsigned char>(text[i]));
             ++i) {
            // Clamping at each digit keeps value small: "999" goes 9, 99, then min(255, 999) =
            // 255. max turns the starting -1 into 0 at the first digit, and a non-digit ends the
            // part, so "12a" gives 12.
            value = std::min(kFieldMax, std::max(value, 0) * 10 + (text[i] - '0'));
        }
        fields[static_cast<std::size_t>(nField)] = value;
        pos = end + 1;
    }
    return fields;
}

std::string CIPAddressCtrl::FormatFields(const std::array<int, kFields>& fields) {
    std::string text;
    for (int nField = 0; nField < kFields; ++nField) {
        if (nField > 0) {
            text += kSeparator;
        }
        // A blank field (-1) is written as 0, so the text always has four numbers.
        text += std::to_string(std::max(fields[static_cast<std::size_t>(nField)], 0));
    }
    return text;
}

void CIPAddressCtrl::SetWindowText(const std::string& text) {
    m_nFields = ParseFields(text);
    ShowFields();
}

void CIPAddressCtrl::ShowFields() {
    CWnd::SetWindowText(FormatFields(m_nFields));
    for (int nField = 0; nField < kFields; ++nField) {
        if (QLineEdit* field = FieldOf(this, nField)) {
            const int value = m_nFields[static_cast<std::size_t>(nField)];
            field->setText(value < 0 ? QString() : QString::number(value));
        }
    }
}

void CIPAddressCtrl::OnFieldEdited(int nField, const std::string& strText) {
    // The field's own text holds no dot, so the first parsed part is the whole field: empty text
    // gives -1.
    const int value = ParseFields(strText)[0];
    m_nFields[static_cast<std::size_t>(nField)] = value;
    CWnd::SetWindowText(FormatFields(m_nFields));
    QLineEdit* field = FieldOf(this, nField);
    // Rewrites the field when its text differs from the stored value, as "300" becomes "255" and
    // "007" becomes "7".
    if (field != nullptr && value >= 0 && field->text() != QString::number(value)) {
        // Too large a number stands as the largest one.
        field->setText(QString::number(value));
    }
    // A full field moves on to the next, as typing an address goes.
    if (static_cast<int>(strText.size()) == kFieldDigits && nField + 1 < kFields) {
        // strText is the text as typed, before any clamping, so "300" still moves on after being
        // shown as 255.
        if (QLineEdit* next = FieldOf(this, nField + 1)) {
            next->setFocus();
            next->selectAll();
        }
    }
}
