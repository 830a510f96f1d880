#pragma once

#include <QString>

class QWidget;
class RichTextBox;

// Loads a file into a rich text control as LoadFile does, showing over parent how far a long load has
// come, with Cancel: at once for a file of kShowAtOnceBytes or more, otherwise once the load has taken
// kDelayMs and is not about to end (at its pace so far, within a fifth of a second), so a short load
// never flashes a window. The dialog is application modal: nothing else acts
// on the documents meanwhile. Returns false when the user cancelled; the control then holds what it held.
// Failures are thrown as LoadFile throws them.
bool LoadFileWithProgress(QWidget *parent, RichTextBox &box, const QString &path, int type);

namespace LoadProgress {
constexpr qint64 kShowAtOnceBytes = qint64(32) << 20;
constexpr int kDelayMs = 400;
} // namespace LoadProgress
