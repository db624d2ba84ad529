// Every fixed text of the view's panels renders whole inside its rectangle: each text drawn by
// the view reads back exactly as the same text drawn alone without clipping, so no row of it is
// cut by its rectangle or painted over by a neighbour.
#include "platform/Clock.h"
#include "support/ViewFixture.h"

#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr UINT kLine = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
constexpr int kMargin = 16;

struct Field {
    std::string text;
    CRect rect;
    UINT format;
    COLORREF colour;
};

class ViewTextTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(scratch.Create(WS_POPUP,
                                   CRect(0, 0, CTavorinView::kSkinWidth, CTavorinView::kSkinHeight),
                                   nullptr, 0));
    }
    void TearDown() override {
        platform::PinLocalTime(std::nullopt);
        scratch.DestroyWindow();
        ViewFixture::TearDown();
    }

    // The pixels of the text where the view drew it that differ from the text drawn alone,
    // and the pixels of the text drawn alone that lie outside its rectangle.
    std::string Flaws(const Field& field) {
        CClientDC dc(&scratch);
        CRect near = field.rect;
        near.InflateRect(kMargin, kMargin);
        dc.FillSolidRect(near, kBlack);
        CFont* old = dc.SelectObject(&ViewProbe(view).SmallFont());
        dc.SetBkColor(kBlack);
        dc.SetTextColor(field.colour);
        CRect rect = field.rect;
        dc.DrawText(field.text, &rect, field.format | DT_NOCLIP);
        dc.SelectObject(old);
        int differ = 0;
        int outside = 0;
        // Text drawn without clipping stays near its rectangle.
        for (int y = near.top; y < near.bottom; ++y) {
            for (int x = near.left; x < near.right; ++x) {
                const COLORREF ink = scratch.GetStorePixel(x, y);
                if (ink == kBlack) {
                    continue;
                }
                differ += view.GetStorePixel(x, y) != ink ? 1 : 0;
                outside += field.rect.PtInRect(CPoint(x, y)) ? 0 : 1;
            }
        }
        if (differ == 0 && outside == 0) {
            return "";
        }
        return "\"" + field.text + "\": " + std::to_string(differ) + " pixels differ, " +
               std::to_string(outside) + " outside";
    }

    CWnd scratch;
};

TEST_F(ViewTextTest, EveryPanelTextRendersWholeInItsRectangle) {
    // The widest date and time.
    platform::PinLocalTime(SYSTEMTIME{2028, 12, 0, 28, 23, 58, 58, 0});
    LinkProbe(*view.Link()).RetryCount() = 255;
    LinkProbe(*view.Link()).AlarmStatus() = 0xFFFFFF02;
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = 1; });
    std::vector<std::string> flaws;
    for (int code = CTavorinView::kStatusWaiting; code <= CTavorinView::kStatusAlarm; ++code) {
        view.DrawDateTime();
        view.DrawStatus(code);
        for (const BYTE camera : {BYTE{255}, BYTE{2}, BYTE{7}}) {
            ViewProbe(view).PtzCamera() = camera;
            view.DrawPtzCamera();
            const Field fields[] = {
                {"Q 2.2 4ch", CRect(45, 478, 140, 490), kLine, kGreen},
                {"DATE :", CRect(680, 130, 716, 142), kLine, kWhite},
                {"TIME :", CRect(680, 160, 716, 172), kLine, kWhite},
                {"2028 / 12 / 28", CRect(690, 135, 780, 157), kLine, kWhite},
                {"PM 11 : 58 : 58", CRect(690, 170, 780, 191), kLine, kWhite},
                {"STATUS :", CRect(680, 220, 730, 230), kLine, kWhite},
                {view.StatusText(code), CRect(690, 235, 775, 279), DT_LEFT | DT_WORDBREAK, kWhite},
                {std::to_string(camera), CRect(728, 412, 747, 422), DT_CENTER, kGreen},
            };
            for (const Field& field : fields) {
                const std::string flaw = Flaws(field);
                if (!flaw.empty()) {
                    flaws.push_back(flaw);
                }
            }
        }
    }
    EXPECT_TRUE(flaws.empty()) << testing::PrintToString(flaws);
}

} // namespace
