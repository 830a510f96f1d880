#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class RichTextBox;

// Fills the font toolbar's boxes: every font family installed, sorted, and the sizes 5 to 72; then
// shows Tahoma and 9 (whether or not Tahoma is installed).
void LoadFontList(QComboBox *cboFontName, QComboBox *cboFontSize);

// Tells a pick from either box's list; typing into a box's field is not a pick.
class FontLists : public QObject
{
    Q_OBJECT

public:
    FontLists(QComboBox *cboFontName, QComboBox *cboFontSize, QObject *parent);

Q_SIGNALS:
    void fontNamePicked(const QString &name);
    void fontSizePicked(const QString &size);

private:
    void watch(QComboBox *box, void (FontLists::*picked)(const QString &));
};

// A pick: formats the selection of text, or what is typed next, and gives text the focus so that it can
// be typed, when a document is open; keeps the choice as the default font for the next start ("Font
// Name", "Font Size") in any case.
void PickFontName(RichTextBox *text, const QString &name);
void PickFontSize(RichTextBox *text, const QString &size);
