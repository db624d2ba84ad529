/*
 * Gives the edit its own GUI font and drops every character message.
 */
#include "controls/NoEdit.h"

int CNoEdit::OnCreate() {
    if (CEdit::OnCreate() == -1) {
        return -1;
    }
    m_font.CreateDefaultGuiFont();
    SetFont(&m_font, TRUE);
    return 0;
}

void CNoEdit::OnChar(UINT, UINT, UINT) {}
