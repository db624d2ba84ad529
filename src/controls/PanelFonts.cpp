#include "controls/PanelFonts.h"

#include "platform/Gdi.h"

namespace {

constexpr const char* kFontFace = "Tahoma";
// Tahoma bold's 12-pixel cell holds a 10-pixel character height. The substitute face on the
// desktop is asked for that character height (a negative height), not for the cell: asked for
// a 12-pixel cell it grows taller than Tahoma and loses rows to the panel's boxes.
constexpr int kSmallFontHeight = -10;
constexpr int kSmallFontWidth = 5;
constexpr int kLargeFontHeight = 16;

} // namespace

void CreateSmallPanelFont(CFont& font) {
    font.CreateFont(kSmallFontHeight, kSmallFontWidth, FW_BOLD, kFontFace);
}

void CreateLargePanelFont(CFont& font) {
    font.CreateFont(kLargeFontHeight, 0, FW_BOLD, kFontFace);
}
