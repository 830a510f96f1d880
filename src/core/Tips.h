#pragma once

#include <QByteArray>
#include <QStringList>

// The tip of the day: the lines of Tips.tip and the user's choice of a tip at start-up.
namespace Tips {

// Every line is one tip, empty lines included. A line ends at a carriage return; a line feed right after
// it belongs to the line end, a line feed alone does not end a line. Each line is read as UTF-8 when it is
// valid UTF-8 and as Windows-1252 otherwise; NUL bytes are dropped.
QStringList ReadTipLines(const QByteArray &bytes);

// The per-user "LoadTips" of section "Startup" (organisation and application "Quillora"), as stored;
// empty when it was never written.
QString LoadTipsSetting();

// Whether start-up shows the tip window: "LoadTips" read as a number is not 0. A first run, where it
// was never written, or a text that is not a number, shows the tips, as the options dialog's default does.
bool ShowTipsAtStartup();

// "LoadTips" as a check box state: 0 when it reads as the number 0, 1 otherwise.
int LoadTipsAsNumber();

// Writes the choice ("0" or "1") to "Show Tips at Startup" of the settings store, then to "LoadTips".
void StoreTipsChoice(const QString &value);

} // namespace Tips
