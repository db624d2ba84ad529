// The read-only edit: characters typed into it never reach the text, which the program still
// sets; the plain edit beside it shows that the same characters would.
#include "controls/NoEdit.h"
#include "platform/MessageLoop.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kEditId = 4099;
constexpr UINT kPasteCharacter = 0x16; // Ctrl+V

class NoEditTest : public testing::Test {
protected:
    void SetUp() override {
        platform::MessageLoop::Instance().UseVirtualTime();
        ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 200, 60), nullptr, 0));
    }

    static void Type(CWnd& edit) {
        for (const UINT ch : {UINT{'1'}, UINT{'9'}, VK_BACK, kPasteCharacter}) {
            edit.SendMessage(WM_CHAR, ch, 1);
        }
    }

    CWnd parent;
};

TEST_F(NoEditTest, TypedCharactersChangeNothing) {
    CNoEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(130, 4, 166, 24), &parent, kEditId));
    edit.SetWindowText("2005");
    Type(edit);
    EXPECT_EQ(edit.GetWindowText(), "2005");
    ASSERT_NE(edit.GetFont(), nullptr);
    EXPECT_TRUE(edit.GetFont()->IsCreated());
}

TEST_F(NoEditTest, PlainEditTakesTheSameCharacters) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(130, 4, 166, 24), &parent, kEditId));
    edit.SetWindowText("2005");
    Type(edit);
    EXPECT_EQ(edit.GetWindowText(), "20051");
}

} // namespace
