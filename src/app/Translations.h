#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The user interface in the user's language: Qt's own texts (its dialogs' buttons and captions) and the
// editor's, each from the first of the locale's languages that has a translation.
namespace Translations {

// The folder of the editor's .qm files: beside the executable's data in a build tree, otherwise the
// installed data folder's translations/.
QString editorFolder();

// Installs on the application, before any window is made, qtbase_<language>.qm from qtFolder and
// quillora_<language>.qm from editorFolder, for locale's languages in order of preference. Returns the
// files it loaded; none is no error (English, or a language without a translation).
QStringList Install(const QLocale &locale, const QString &editorFolder, const QString &qtFolder);

} // namespace Translations
