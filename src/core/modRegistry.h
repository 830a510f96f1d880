#pragma once

#include <QString>

// The settings store: keys and string values kept in $XDG_CONFIG_HOME/Quillora/registry.ini.
// None of these routines reports a failure: a write that cannot be done is lost, a read that cannot be
// done gives the default.
namespace modRegistry {

enum class Root { HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT };

// Creates the key and any missing parents; nothing when it exists.
void CreateKey(Root root, const QString &path);
// Deletes the key with its subkeys and values.
void DeleteKey(Root root, const QString &path);
// Writes a value into an existing key; never creates the key.
void SetStringValue(Root root, const QString &path, const QString &name, const QString &text);
// The stored text, or def when the key or the value is missing.
QString GetStringValue(Root root, const QString &path, const QString &name, const QString &def);

// Where the store lives (for tests and diagnostics).
QString storePath();

} // namespace modRegistry
