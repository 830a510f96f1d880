/*
 * Registers the editor for a file extension, first in the settings store and then in the desktop's
 * own files. The desktop entry is rebuilt from the program path and the types it already listed
 * plus the new ones; after that the default-application list is merged with its present content.
 * An exception ends the sequence and leaves the finished steps in place.
 */
#include "FileAssociation.h"

#include "AppError.h"
#include "FileIO.h"
#include "XdgAssociation.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace modFileOperations {

namespace {

// For "txt", the key ".txt" points to "txtfile", and "txtfile\shell\open\command" holds the
// command line. For "bat" the verb is "edit" instead of "open".
void writeStoreEntries(const QString &programPath, const QString &ext, const QString &typeName,
                       const QString &iconPath)
{
    using modRegistry::Root;
    const Root root = Root::HKEY_CLASSES_ROOT;
    const QString type = ext + QStringLiteral("file");
    const QString verb = ext.toLower() == QLatin1String("bat") ? QStringLiteral("edit") : QStringLiteral("open");
    // Both the program and the file are quoted, so a path with spaces stays one argument.
    const QString command = QLatin1Char('"') + programPath + QStringLiteral("\" \"%1\"");

    modRegistry::CreateKey(root, QLatin1Char('.') + ext);
    modRegistry::SetStringValue(root, QLatin1Char('.') + ext, QString(), type);
    modRegistry::CreateKey(root, type);
    modRegistry::CreateKey(root, type + QStringLiteral("\\shell"));
    modRegistry::CreateKey(root, type + QStringLiteral("\\shell\\") + verb);
    modRegistry::CreateKey(root, type + QStringLiteral("\\shell\\") + verb + QStringLiteral("\\command"));
    modRegistry::SetStringValue(root, type + QStringLiteral("\\shell\\") + verb + QStringLiteral("\\command"),
                                QString(), command);
    modRegistry::CreateKey(root, type + QStringLiteral("\\DefaultIcon"));
    modRegistry::SetStringValue(root, type, QString(), typeName);
    modRegistry::SetStringValue(root, type + QStringLiteral("\\DefaultIcon"), QString(), iconPath);
}

// Returns a folder that exists, creating missing parents too; an empty sub means the base location
// itself. Throws when there is no such location or the folder cannot be made.
QString ensureFolder(QStandardPaths::StandardLocation location, const QString &sub)
{
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        throw AppError(AppError::PathNotFound);
    const QString folder = sub.isEmpty() ? base : base + QLatin1Char('/') + sub;
    if (!QDir().mkpath(folder))
        throw AppError(AppError::PathFileAccess,
                       QCoreApplication::translate("FileAssociation", "Cannot create the folder ") + folder);
    return folder;
}

// The file's bytes, or nothing when it does not exist yet.
QByteArray readIfPresent(const QString &path)
{
    try {
        return FileIO::readAll(path);
    } catch (const AppError &e) {
        // Just a missing file counts as empty. Any other read error must go on to the caller, or
        // the write that follows would replace content that could not be read.
        if (e.number() == AppError::FileNotFound)
            return QByteArray();
        throw;
    }
}

} // namespace

void AssociateFileType(const QString &programPath, const QString &ext, const QString &typeName, const QString &iconPath)
{
    writeStoreEntries(programPath, ext, typeName, iconPath);

    const QStringList types = XdgAssociation::mimeTypesFor(ext);
    // A batch file keeps running when opened: the editor is offered for it, not made its default.
    const bool editOnly = ext.toLower() == QLatin1String("bat");

    const QString entryPath = ensureFolder(QStandardPaths::GenericDataLocation, QStringLiteral("applications"))
        + QLatin1Char('/') + XdgAssociation::desktopId();
    const QByteArray entry = readIfPresent(entryPath);
    // Types from earlier registrations are carried over, and the contains tests below keep a type
    // from being listed twice.
    QStringList entryTypes = XdgAssociation::desktopEntryMimeTypes(entry);
    // The user's entry takes the place of the installed one of the same name: a new one offers every type
    // the editor opens, so registering one type never takes the editor out of "Open With" for the others.
    if (entry.isEmpty())
        for (const char *opened : {"txt", "rtf", "log", "ini", "bat"})
            for (const QString &type : XdgAssociation::mimeTypesFor(QLatin1String(opened)))
                if (!entryTypes.contains(type))
                    entryTypes.append(type);
    for (const QString &type : types)
        if (!entryTypes.contains(type))
            entryTypes.append(type);
    // Written even when no type is new, so the entry takes on the current program path.
    FileIO::writeAtomic(entryPath, XdgAssociation::desktopEntry(programPath, entryTypes));

    const QString listPath = ensureFolder(QStandardPaths::GenericConfigLocation, QString())
        + QStringLiteral("/mimeapps.list");
    // For a batch file the first list is empty and its types appear in the second alone. This file
    // comes last, so the desktop entry it refers to exists already.
    const QByteArray merged = XdgAssociation::mergeMimeApps(readIfPresent(listPath), XdgAssociation::desktopId(),
                                                            editOnly ? QStringList() : types, types);
    FileIO::writeAtomic(listPath, merged);
}

} // namespace modFileOperations
