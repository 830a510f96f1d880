#include "Translations.h"

#include "AppPaths.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace Translations {

QString editorFolder()
{
    return AppPaths::dataFile(QStringLiteral("translations"));
}

QStringList Install(const QLocale &locale, const QString &editorFolder, const QString &qtFolder)
{
    // The first language the editor has a translation for wins, and Qt's own texts follow it, so the
    // windows and Qt's dialogs speak one language. A preferred English comes first: the texts are written
    // in English, so later languages are not looked at (an "en" user with "de" second reads English).
    for (const QString &language : locale.uiLanguages()) {
        if (language == QLatin1String("C") || language == QLatin1String("en") || language.startsWith(QLatin1String("en-")))
            break;
        const QLocale one(language);
        auto editor = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (!editor->load(one, QStringLiteral("quillora"), QStringLiteral("_"), editorFolder))
            continue;
        QStringList loaded;
        // Each translator is the application's, which removes and deletes it on its way out.
        auto qt = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (qt->load(one, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder) && QCoreApplication::installTranslator(qt.get()))
            loaded.append(qt.release()->filePath());
        if (QCoreApplication::installTranslator(editor.get()))
            loaded.append(editor.release()->filePath());
        return loaded;
    }
    return {};
}

} // namespace Translations
