#pragma once

class QComboBox;

// Fills the font name box with the installed font families and the size box with 5 to 72, and sets
// them to Tahoma and 9.
void LoadFontList(QComboBox *fontName, QComboBox *fontSize);
