#pragma once

#include <QString>

namespace modFileOperations {

// Registers the editor as the program that opens files named *.ext (for "bat": that edits them, so that
// opening a batch file still runs it), with the type's name and icon. Writes the entries under
// HKEY_CLASSES_ROOT of the settings store, and for the desktop the desktop entry quillora.desktop in
// $XDG_DATA_HOME/applications and the default-application lines in $XDG_CONFIG_HOME/mimeapps.list.
// Nothing is ever removed. A failure to write the desktop's files is thrown as an AppError.
void AssociateFileType(const QString &programPath, const QString &ext, const QString &typeName, const QString &iconPath);

} // namespace modFileOperations
