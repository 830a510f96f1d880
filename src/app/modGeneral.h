#pragma once

#include <QStringList>
#include <memory>

class frmMDI;

namespace modGeneral {

// The command line as one file name: all arguments after the program's name, joined by spaces; several
// names that do not together name a file come each in quotes ("a.rtf" "b.txt").
QString commandLineText(const QStringList &arguments);

// The entry routine: the splash and its start-up steps; mdi holds the main window afterwards.
void Main(std::unique_ptr<frmMDI> &mdi, const QString &commandLine);

} // namespace modGeneral
