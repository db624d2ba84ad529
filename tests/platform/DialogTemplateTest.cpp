// Dialog templates, offscreen: controls placed from dialog units, the data exchange with its
// checks, and Enter and Esc.
#include "platform/DialogTemplate.h"
#include "platform/Button.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Static.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small dialog over a template: a number and a text, labels that the template makes too
// narrow, a hidden edit and a default OK button.
class ProbeDlg : public CDialog {
public:
    // The IDs match the template items below; IDD goes to the CDialog constructor.
    static constexpr UINT IDD = 9000;
    static constexpr UINT IDC_NUMBER = 100;
    static constexpr UINT IDC_TEXT = 101;
    static constexpr UINT IDC_HIDDEN = 102;
    static constexpr UINT IDC_NUMBER_LABEL = 103;
    static constexpr UINT IDC_FREE_LABEL = 104;
    // DDV_MaxChars gets this limit, and the first test expects the text edit's limit to equal it
    // once the dialog opens.
    static constexpr int kTextLimit = 8;

    ProbeDlg() : CDialog(IDD, nullptr) {}

    CEdit m_editNumber;
    // The number test resets this to 7 before each case and expects it still 7 whenever the typed
    // text is refused.
    UINT m_nNumber = 7;
    std::string m_strText = "before";

protected:
    const CDialogTemplate* GetTemplate() const override {
        // The template lives in a function-local static built once by the lambda, so every call
        // returns the same address.
        static const CDialogTemplate dlgTemplate = [] {
            using Kind = CDialogTemplate::Kind;
            const DWORD tab = WS_VISIBLE | WS_TABSTOP;
            CDialogTemplate t;
            t.strCaption = "Probe";
            t.dwStyle = WS_POPUP | WS_CAPTION;
            t.cx = 160;
            t.cy = 80;
            t.strFontFace = "Microsoft Sans Serif";
            t.nPointSize = 9;
            // Each item gives kind, ID, text, then x, y, width and height in dialog units, then
            // style; the hidden edit lacks WS_VISIBLE, and only the edits and OK carry WS_TABSTOP.
            t.items = {
                {Kind::Label, IDC_NUMBER_LABEL, "Number of things :", 4, 4, 20, 9, WS_VISIBLE, {}},
                {Kind::Edit, IDC_NUMBER, "", 60, 4, 30, 12, tab | ES_NUMBER, {}},
                {Kind::Label,
                 IDC_FREE_LABEL,
                 "Nothing stands to the right",
                 4,
                 20,
                 10,
                 9,
                 WS_VISIBLE,
                 {}},
                {Kind::Edit, IDC_TEXT, "", 4, 36, 60, 12, tab, {}},
                {Kind::Edit, IDC_HIDDEN, "", 80, 36, 30, 12, WS_TABSTOP, {}},
                {Kind::Button, IDOK, "OK", 100, 60, 50, 14, tab | BS_DEFPUSHBUTTON, {}},
            };
            return t;
        }();
        return &dlgTemplate;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        // Order matters: the control is bound before its text is exchanged, and the number comes
        // before the text, so a refused number stops the exchange before m_strText is read.
        DDX_Control(pDX, IDC_NUMBER, m_editNumber);
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
        DDX_Text(pDX, IDC_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, kTextLimit);
    }
};

class DialogTemplateTest : public testing::Test {
protected:
    void SetUp() override {
        platform::MessageLoop::Instance().UseVirtualTime();
        // Each prompt is recorded as "caption: text" and answered with IDOK, so no box blocks the
        // offscreen run and the tests can compare the list.
        platform::SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption, UINT) {
                prompts.push_back(caption + ": " + text);
                return IDOK;
            });
    }
    void TearDown() override {
        // Both hooks are cleared so a later test never reaches this fixture's lambdas, which
        // capture this or locals.
        platform::SetModalHook(nullptr);
        platform::SetMessageBoxHandler(nullptr);
    }

    int Run(const std::function<void(ProbeDlg&)>& operate) {
        // The hook gets the dialog while DoModal runs; each test's callback ends the dialog
        // itself, and Run returns DoModal's result.
        platform::SetModalHook([&](CDialog& dialog) { operate(static_cast<ProbeDlg&>(dialog)); });
        return probe.DoModal();
    }

    // The control's rectangle is made relative to the dialog window's top-left corner: a window at
    // (200,100) and a control at (290,140) give (90,40).
    static CRect Placed(const CDialog& dlg, UINT nID) {
        CRect window;
        CRect ctrl;
        dlg.GetWindowRect(&window);
        dlg.GetDlgItem(nID)->GetWindowRect(&ctrl);
        ctrl.OffsetRect(-window.left, -window.top);
        return ctrl;
    }

    ProbeDlg probe;
    std::vector<std::string> prompts;
};

TEST_F(DialogTemplateTest, ControlsArePlacedFromDialogUnits) {
    EXPECT_EQ(Run([](ProbeDlg& dlg) {
                  EXPECT_EQ(dlg.GetWindowText(), "Probe");
                  const CSize base = dlg.GetBaseUnits();
                  // The template places the number edit at x 60, y 4 with size 30 x 12, so its
                  // corners are (60,4) and (90,16).
                  EXPECT_EQ(Placed(dlg, ProbeDlg::IDC_NUMBER),
                            dlg.MapDialogRect(CRect(60, 4, 90, 16)));
                  EXPECT_EQ(dlg.GetDlgItem(ProbeDlg::IDC_NUMBER), &dlg.m_editNumber);
                  EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(ProbeDlg::IDC_TEXT)), nullptr);
                  // A label too narrow for its text grows up to the control on its right.
                  const CRect label = Placed(dlg, ProbeDlg::IDC_NUMBER_LABEL);
                  // x 4 in dialog units is one horizontal base unit, since a horizontal dialog
                  // unit is a quarter of it.
                  EXPECT_EQ(label.left, base.cx);
                  EXPECT_EQ(label.right, Placed(dlg, ProbeDlg::IDC_NUMBER).left - 2);
                  const CRect free = Placed(dlg, ProbeDlg::IDC_FREE_LABEL);
                  // Only 10 units wide in the template, this label has nothing to its right, so it
                  // grows past 60 units yet stays inside the client area.
                  EXPECT_GT(free.Width(), dlg.MapDialogRect(CRect(0, 0, 60, 0)).Width());
                  CRect client;
                  dlg.GetClientRect(&client);
                  EXPECT_LT(free.right, client.right);

                  EXPECT_FALSE(dlg.GetDlgItem(ProbeDlg::IDC_HIDDEN)->IsWindowVisible());
                  EXPECT_TRUE(dlg.GetDlgItem(ProbeDlg::IDC_TEXT)->IsWindowVisible());
                  // Opening pushes the members and focuses the first tab stop.
                  EXPECT_EQ(dlg.m_editNumber.GetWindowText(), "7");
                  EXPECT_EQ(dlg.GetDlgItem(ProbeDlg::IDC_TEXT)->GetWindowText(), "before");
                  EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(ProbeDlg::IDC_TEXT))->GetLimitText(),
                            static_cast<UINT>(ProbeDlg::kTextLimit));
                  // The number edit is the first item with WS_TABSTOP, the labels having none.
                  EXPECT_EQ(dlg.GetFocusCtrl(), &dlg.m_editNumber);
                  dlg.EndDialog(IDCANCEL);
              }),
              IDCANCEL);
}

// An unsigned number with blanks around it passes; anything else is refused with the prompt,
// the number field takes the focus, and the text bound after it is not read.
TEST_F(DialogTemplateTest, NumberExchangeChecksTheText) {
    struct Case {
        const char* typed;
        BOOL valid;
        UINT number;
    };
    // 4294967295 is the largest UINT and 4294967296 one past it; blanks around the digits pass, a
    // blank between them does not.
    const Case cases[] = {
        {"8000", TRUE, 8000},     {" 8000\t", TRUE, 8000},
        {"0", TRUE, 0},           {"4294967295", TRUE, 4294967295u},
        {"", FALSE, 7},           {"-1", FALSE, 7},
        {"12a", FALSE, 7},        {"1 2", FALSE, 7},
        {"4294967296", FALSE, 7},
    };
    for (const Case& c : cases) {
        prompts.clear();
        // The probe is shared by all cases, and a valid case changes both members.
        probe.m_nNumber = 7;
        probe.m_strText = "before";
        Run([&c](ProbeDlg& dlg) {
            dlg.m_editNumber.SetWindowText(c.typed);
            // Typing "after" shows whether the text's exchange ran: m_strText changes only if it
            // did.
            static_cast<CEdit*>(dlg.GetDlgItem(ProbeDlg::IDC_TEXT))->SetWindowText("after");
            // Focus starts on the text field so a refusal can be seen moving it to the number
            // field.
            dlg.GotoDlgCtrl(dlg.GetDlgItem(ProbeDlg::IDC_TEXT));
            EXPECT_EQ(dlg.UpdateData(TRUE), c.valid) << c.typed;
            EXPECT_EQ(dlg.GetFocusCtrl(),
                      c.valid ? dlg.GetDlgItem(ProbeDlg::IDC_TEXT) : &dlg.m_editNumber);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(probe.m_nNumber, c.number) << c.typed;
        EXPECT_EQ(probe.m_strText, c.valid ? "after" : "before") << c.typed;
        // The prompt's caption is the dialog's caption, "Probe".
        EXPECT_EQ(prompts, c.valid
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{std::string("Probe: ") +
                                                          CDataExchange::kPromptPositiveInteger})
            << c.typed;
    }
}

// Enter presses the default button; OK closes only when the fields pass; Esc always cancels.
TEST_F(DialogTemplateTest, EnterAndEscClose) {
    EXPECT_EQ(Run([](ProbeDlg& dlg) {
                  dlg.m_editNumber.SetWindowText("");
                  // With an empty number, OK's exchange fails and prompts, so the dialog stays
                  // open; this is the single prompt counted below.
                  dlg.SendMessage(WM_KEYDOWN, VK_RETURN);
                  EXPECT_TRUE(dlg.IsModalRunning());
                  dlg.m_editNumber.SetWindowText("42");
                  dlg.SendMessage(WM_KEYDOWN, VK_RETURN);
                  EXPECT_FALSE(dlg.IsModalRunning());
              }),
              IDOK);
    EXPECT_EQ(probe.m_nNumber, 42u);
    EXPECT_EQ(prompts.size(), 1u);
    // Esc cancels even with an invalid number and runs no exchange, so no second prompt appears.
    EXPECT_EQ(Run([](ProbeDlg& dlg) {
                  dlg.m_editNumber.SetWindowText("");
                  dlg.SendMessage(WM_KEYDOWN, VK_ESCAPE);
              }),
              IDCANCEL);
    EXPECT_EQ(prompts.size(), 1u);
}

} // namespace
