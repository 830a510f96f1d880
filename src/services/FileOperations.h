#pragma once

#include <QString>

class QWidget;

// Copy, rename and delete with a desktop file manager's manners. Names are taken literally (no
// wildcards); a refused or failed operation is explained in a message box over parent with the system's
// reason; nothing is overwritten without asking.
namespace modFileOperations {

// Copies a file, a link or a whole folder to `to`; into `to` when that is an existing folder. Asks before
// replacing each existing file. A copy that takes longer than progressDelayMs shows its progress and can
// be cancelled; a cancelled or failed copy leaves nothing of itself behind.
void CopyFile(QWidget *parent, const QString &from, const QString &to, int progressDelayMs = 400);

// Moves name to the trash after asking; where its volume has no trash, asks before deleting it for good.
void DeleteFile(QWidget *parent, const QString &name);

// Renames from to `to`, a name in the same folder or a path; never onto an existing name.
void RenameFile(QWidget *parent, const QString &from, const QString &to);

} // namespace modFileOperations
