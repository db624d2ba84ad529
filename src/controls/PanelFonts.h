#pragma once
// The panels' bold fonts: the small one of the status and time texts, the large one of the
// picture time. The main view and the archive window draw with the same two.

class CFont;

void CreateSmallPanelFont(CFont& font);
void CreateLargePanelFont(CFont& font);
