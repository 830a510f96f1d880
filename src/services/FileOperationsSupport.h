#pragma once

#include "frmMsgBox.h"

#include <QFile>
#include <QString>

#include <cstring>

// Shared by the copy, rename and delete routines.
namespace modFileOperations::detail {

// The system's reason for an errno value, as the user reads it.
inline QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

inline QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

inline QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A refused or failed operation, explained over parent.
inline void refuse(QWidget *parent, const QString &title, const QString &text)
{
    ShowMessageBox(parent, text, title, 0, -1);
}

// A question with Yes, No and Cancel; true only for Yes.
inline MsgAnswer ask(QWidget *parent, const QString &title, const QString &text)
{
    return ShowMessageBox(parent, text, title, 1, 0);
}

// Removes a file, link or folder tree, never following links; returns the errno of the first entry that
// could not be removed, or 0.
int removeTree(const QByteArray &path);

// Renames without ever replacing an existing name, also when another program creates it meanwhile;
// returns 0 or the errno (EEXIST when the name is taken).
int renameNoReplace(const QByteArray &from, const QByteArray &to);

} // namespace modFileOperations::detail
