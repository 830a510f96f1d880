/*
 * Registers file types through modFileOperations::AssociateFileType and checks the three places it
 * writes: the registry store file, the desktop entry and the user's mimeapps.list. The helpers
 * locate those files under the XDG folders, read them back and run real desktop tools against
 * them, so the results are judged by the tools' own reading as well as by text comparison. The
 * tests share these files on disk, and cleanup deletes them after each test so that the next one
 * starts without any registration. Quoting rules and the mapping from extension to MIME type are
 * checked directly on XdgAssociation.
 */
#include "AppError.h"
#include "FileAssociation.h"
#include "TestEnv.h"
#include "XdgAssociation.h"
#include "modRegistry.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using modRegistry::Root;

namespace {

// XDG_DATA_HOME must be set before the tests run: with an empty result, the paths built from it
// would start at the root of the file system.
QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString entryPath()
{
    return dataHome() + QStringLiteral("/applications/quillora.desktop");
}

QString mimeAppsPath()
{
    return configHome() + QStringLiteral("/mimeapps.list");
}

// The fallback text makes an absent value differ from an empty one, and it shows up in the message
// of a failed comparison.
QString classes(const QString &path, const QString &name = QString())
{
    return modRegistry::GetStringValue(Root::HKEY_CLASSES_ROOT, path, name, QStringLiteral("<missing>"));
}

// The HKEY_CLASSES_ROOT keys of the store file, in the file's order.
QStringList classKeys()
{
    QStringList keys;
    const QString text = QString::fromUtf8(TestEnv::readFile(modRegistry::storePath()));
    // The multiline option lets ^ and $ match at each line, so every key header is found in one
    // pass. A line [HKEY_CLASSES_ROOT\.txt] yields ".txt"; headers of other roots do not match.
    static const QRegularExpression header(QStringLiteral("^\\[HKEY_CLASSES_ROOT\\\\(.*)\\]$"),
                                           QRegularExpression::MultilineOption);
    for (auto it = header.globalMatch(text); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// Runs a desktop tool as the desktop would, seeing only this test's folders.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables tell the tools which desktop is running. Without them the tools take their
    // generic route, and the result does not depend on the session the tests are started from.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "KDE_SESSION_VERSION", "XDG_SESSION_DESKTOP"})
        env.remove(QLatin1String(name));
    // Replaces the system-wide configuration folders, so that a default set on the machine cannot
    // answer in place of the test's own list.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QDir::current().absoluteFilePath(QStringLiteral("no-config-dirs")));
    p.setProcessEnvironment(env);
    // Error output is merged into the returned text, so a caller can check for complaints and
    // print them when a check fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // When the program cannot be started, the returned text says so and exitCode keeps the value
    // the caller gave it.
    if (!p.waitForStarted(10000))
        return QStringLiteral("<%1 did not start: is it installed? (scripts/install-deps)>").arg(program);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

// A stand-in for the editor in a folder whose name holds spaces: it writes its arguments, one per line.
QString fakeProgram()
{
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("My Programs"));
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/quillora");
    // The script writes the argument count, then each argument in brackets: one argument /d/a b
    // gives "1" and "[/d/a b]", while a name split at its space would give 2. It builds the result
    // under a temporary name and renames it at the end, so args.out is complete as soon as it
    // exists.
    TestEnv::writeFile(program, "#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/args.out\"\n"
                                "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                "mv \"$out.tmp\" \"$out\"\n");
    // The script needs the execute permission, or the desktop tools could not launch it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

// Turns a thrown AppError into its number, and gives 0 when the call returns normally. Exceptions
// of other types pass through to the caller.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TstFileAssoc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QFile::remove(modRegistry::storePath());
        // When the list is a symbolic link, this removes the link and not the file it points at,
        // so a test that makes such a link deletes the target itself.
        QFile::remove(mimeAppsPath());
        QDir(dataHome() + QStringLiteral("/applications")).removeRecursively();
        // One test puts a plain file where this folder belongs; removing the path as a file covers
        // that case.
        QFile::remove(dataHome() + QStringLiteral("/applications"));
    }

    void storeEntriesInOrder_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("otherVerb");
        QTest::newRow("txt opens") << "txt" << "open" << "edit";
        QTest::newRow("bat is edited, never opened") << "bat" << "edit" << "open";
        // The extension's case is kept in the key names, giving ".BAT" and "BATfile", while the
        // choice of verb ignores case.
        QTest::newRow("BAT in capitals too") << "BAT" << "edit" << "open";
    }

    void storeEntriesInOrder()
    {
        QFETCH(QString, ext);
        QFETCH(QString, verb);
        QFETCH(QString, otherVerb);
        const QString type = ext + QStringLiteral("file");
        // The trailing backslash lets a verb be appended directly: for txt and open, the command
        // key becomes txtfile\shell\open\command.
        const QString shell = type + QStringLiteral("\\shell\\");
        modFileOperations::AssociateFileType(QStringLiteral("/opt/My Apps/quillora"), ext, QStringLiteral("Type Name"),
                                             QStringLiteral("/opt/My Apps/Doc.ico"));
        // The whole list is compared, so a missing key, an additional key or a different order
        // fails. For txt it holds six keys, from ".txt" to "txtfile\DefaultIcon".
        QCOMPARE(classKeys(), (QStringList{"." + ext, type, type + "\\shell", shell + verb, shell + verb + "\\command",
                                           type + "\\DefaultIcon"}));
        QCOMPARE(classes(QLatin1Char('.') + ext), type);
        QCOMPARE(classes(type), QStringLiteral("Type Name"));
        // The program and the %1 placeholder are quoted separately, so a space in either path does
        // not split the command.
        QCOMPARE(classes(shell + verb + QStringLiteral("\\command")), QStringLiteral("\"/opt/My Apps/quillora\" \"%1\""));
        QCOMPARE(classes(type + QStringLiteral("\\DefaultIcon")), QStringLiteral("/opt/My Apps/Doc.ico"));

        // Registering again overwrites its own values and leaves every other verb and value alone.
        modRegistry::CreateKey(Root::HKEY_CLASSES_ROOT, shell + QStringLiteral("print\\command"));
        // Adds a verb and a named value that the registration does not write itself, to be found
        // unchanged after the second call.
        modRegistry::SetStringValue(Root::HKEY_CLASSES_ROOT, shell + QStringLiteral("print\\command"), QString(),
                                    QStringLiteral("lp \"%1\""));
        modRegistry::SetStringValue(Root::HKEY_CLASSES_ROOT, type, QStringLiteral("EditFlags"), QStringLiteral("0"));
        modFileOperations::AssociateFileType(QStringLiteral("/usr/bin/quillora"), ext, QStringLiteral("New Name"),
                                             QStringLiteral("/usr/share/quillora/Doc.ico"));
        QCOMPARE(classes(type), QStringLiteral("New Name"));
        QCOMPARE(classes(shell + verb + QStringLiteral("\\command")), QStringLiteral("\"/usr/bin/quillora\" \"%1\""));
        QCOMPARE(classes(shell + QStringLiteral("print\\command")), QStringLiteral("lp \"%1\""));
        QCOMPARE(classes(type, QStringLiteral("EditFlags")), QStringLiteral("0"));
        // Ignores case, so the unwanted verb would be found in any spelling.
        QVERIFY(!classKeys().contains(shell + otherVerb, Qt::CaseInsensitive));
    }

    void execArgumentQuotesWhatTheDesktopReserves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << "/usr/bin/quillora" << "\"/usr/bin/quillora\"";
        QTest::newRow("spaces") << "/opt/My Apps/quillora" << "\"/opt/My Apps/quillora\"";
        // Each of the four reserved characters gets a backslash in front: /a"b$c`d\e becomes
        // /a\"b\$c\`d\\e inside the outer quotes.
        QTest::newRow("quote, dollar, backtick, backslash") << "/a\"b$c`d\\e" << "\"/a\\\"b\\$c\\`d\\\\e\"";
        // A percent sign starts a field code such as %F in an Exec line, so a literal one has to
        // be doubled.
        QTest::newRow("percent") << "/opt/100%/quillora" << "\"/opt/100%%/quillora\"";
    }

    void execArgumentQuotesWhatTheDesktopReserves()
    {
        QFETCH(QString, path);
        QFETCH(QString, argument);
        QCOMPARE(XdgAssociation::execArgument(path), argument);
    }

    void execProgramQuotesOnlyWhenNeeded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/quillora" << "/usr/bin/quillora";
        // A path that needs quoting is handed to env as its argument, in the same quoted form that
        // execArgument gives; a plain path stays bare.
        QTest::newRow("spaces") << "/opt/My Apps/quillora" << "env \"/opt/My Apps/quillora\"";
        QTest::newRow("percent") << "/opt/100%/q" << "env \"/opt/100%%/q\"";
        // Parentheses are neither escaped nor doubled, but their presence alone is enough to
        // require the quoted form.
        QTest::newRow("parenthesis") << "/opt/q(1)/q" << "env \"/opt/q(1)/q\"";
    }

    void execProgramQuotesOnlyWhenNeeded()
    {
        QFETCH(QString, path);
        QFETCH(QString, program);
        QCOMPARE(XdgAssociation::execProgram(path), program);
    }

    void desktopEntryPassesTheFileAsOneArgument()
    {
        const QString program = fakeProgram();
        modFileOperations::AssociateFileType(program, QStringLiteral("txt"), QStringLiteral("Text Document"),
                                             QStringLiteral("/x/Doc.ico"));
        // The first entry already offers every type the editor opens, as the installed entry does.
        QStringList first = XdgAssociation::desktopEntryMimeTypes(TestEnv::readFile(entryPath()));
        for (const char *type : {"text/plain", "application/rtf", "text/x-log", "application/x-bat"})
            QVERIFY2(first.contains(QLatin1String(type)), type);
        // removeDuplicates returns how many items it removed, so 0 means that no type was listed
        // twice.
        QCOMPARE(first.removeDuplicates(), 0);
        modFileOperations::AssociateFileType(program, QStringLiteral("rtf"), QStringLiteral("Rich Text Format"),
                                             QStringLiteral("/x/Doc.ico"));
        const QString entry = QString::fromUtf8(TestEnv::readFile(entryPath()));
        // The line breaks on both sides pin the complete Exec line. %F stands outside the quotes
        // because the launcher replaces it with the files, one argument each.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=env \"") + program + QStringLiteral("\" %F\n")), qPrintable(entry));
        // Each registration adds its types to the ones before.
        const QStringList types = XdgAssociation::desktopEntryMimeTypes(entry.toUtf8());
        QVERIFY2(types.contains(QStringLiteral("text/plain")) && types.contains(QStringLiteral("application/rtf")),
                 qPrintable(types.join(QLatin1Char(' '))));

        // Starts at -1 so that a validator that never started cannot pass for one that exited with
        // 0.
        int exitCode = -1;
        const QString complaints = run(QStringLiteral("desktop-file-validate"), {entryPath()}, &exitCode);
        QVERIFY2(exitCode == 0 && complaints.isEmpty(), qPrintable(complaints));

        // Launched the way the desktop launches it, with a file whose name needs quoting.
        const QString document = QDir::current().absoluteFilePath(QStringLiteral("a \"quoted\" $HOME & file.txt"));
        TestEnv::writeFile(document, "x");
        const QString args = QFileInfo(program).absolutePath() + QStringLiteral("/args.out");
        // A result from an earlier launch would end the wait below at once, so it is removed
        // first.
        QFile::remove(args);
        const QString launched = run(QStringLiteral("gio"), {QStringLiteral("launch"), entryPath(), document}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(launched));
        // gio may return before the launched program has finished writing, hence the wait for its
        // output file.
        QTRY_VERIFY(QFile::exists(args));
        QCOMPARE(QString::fromUtf8(TestEnv::readFile(args)), QStringLiteral("1\n[") + document + QStringLiteral("]\n"));
    }

    void mimeAppsMergedKeepingEverythingElse()
    {
        // The starting list sets up the conflicts: another editor is the default for text/plain,
        // another program is the default for batch files, and quillora.desktop is listed as
        // removed for both text/plain and text/html.
        TestEnv::writeFile(mimeAppsPath(), "# chosen by hand\n"
                                           "[Default Applications]\n"
                                           "image/png=viewer.desktop;\n"
                                           "text/plain=gedit.desktop;\n"
                                           "application/x-bat=runner.desktop;\n"
                                           "\n"
                                           "[Added Associations]\n"
                                           "text/plain=gedit.desktop;\n"
                                           "\n"
                                           "[Removed Associations]\n"
                                           "text/plain=quillora.desktop;\n"
                                           "text/html=quillora.desktop;\n");
        // The program that runs batch files.
        QDir().mkpath(dataHome() + QStringLiteral("/applications"));
        TestEnv::writeFile(dataHome() + QStringLiteral("/applications/runner.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Runner\nExec=/bin/true %f\n"
                           "MimeType=application/x-bat;\n");
        const QString program = fakeProgram();
        modFileOperations::AssociateFileType(program, QStringLiteral("txt"), QStringLiteral("Text Document"), QString());
        modFileOperations::AssociateFileType(program, QStringLiteral("bat"), QStringLiteral("Batch File"), QString());
        // Registering txt a second time must not put quillora.desktop into the list twice.
        modFileOperations::AssociateFileType(program, QStringLiteral("txt"), QStringLiteral("Text Document"), QString());
        // For text/plain the editor goes in front of gedit.desktop, which stays as the second
        // choice, and its removal entry disappears. For application/x-bat it is only added as an
        // association, and the default remains runner.desktop. The comment, the image/png line and
        // the text/html removal belong to no registered type and stay as they were.
        QCOMPARE(QString::fromUtf8(TestEnv::readFile(mimeAppsPath())),
                 QStringLiteral("# chosen by hand\n"
                                "[Default Applications]\n"
                                "image/png=viewer.desktop;\n"
                                "text/plain=quillora.desktop;gedit.desktop;\n"
                                "application/x-bat=runner.desktop;\n"
                                "\n"
                                "[Added Associations]\n"
                                "text/plain=quillora.desktop;gedit.desktop;\n"
                                "application/x-bat=quillora.desktop;\n"
                                "\n"
                                "[Removed Associations]\n"
                                "text/html=quillora.desktop;\n"));

        // Asked the way the desktop asks.
        QCOMPARE(run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}),
                 QStringLiteral("quillora.desktop"));
        // A batch file is offered to the editor but still opens with the program that runs it.
        QCOMPARE(run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-bat")}),
                 QStringLiteral("runner.desktop"));
    }

    void aNewMimeAppsListAndALinkedOne()
    {
        // No list exists at this point, so the call has to create it with both groups. No other
        // program is the default for text/x-log, and the editor becomes it.
        modFileOperations::AssociateFileType(fakeProgram(), QStringLiteral("log"), QStringLiteral("Log File"), QString());
        QCOMPARE(QString::fromUtf8(TestEnv::readFile(mimeAppsPath())),
                 QStringLiteral("[Default Applications]\ntext/x-log=quillora.desktop;\n\n"
                                "[Added Associations]\ntext/x-log=quillora.desktop;\n"));

        // A list kept elsewhere and linked in stays linked; the file it points at is the one changed.
        const QString kept = QDir::current().absoluteFilePath(QStringLiteral("dotfiles-mimeapps.list"));
        QVERIFY(QFile::rename(mimeAppsPath(), kept));
        // The link is made with an absolute target, so it resolves from the configuration folder
        // too. The rename before it has freed the name.
        QVERIFY(QFile::link(kept, mimeAppsPath()));
        modFileOperations::AssociateFileType(fakeProgram(), QStringLiteral("txt"), QStringLiteral("Text Document"), QString());
        // Saving by putting a new file in place of the path would turn the link into an ordinary
        // file, which this check would catch.
        QVERIFY(QFileInfo(mimeAppsPath()).isSymLink());
        QVERIFY(TestEnv::readFile(kept).contains("text/plain=quillora.desktop;"));
        QFile::remove(kept);
    }

    void aDesktopFolderThatCannotBeWrittenGoesToTheCaller()
    {
        // A plain file at the folder's path means the folder can neither be created nor hold an
        // entry, so writing the desktop entry has to fail.
        TestEnv::writeFile(dataHome() + QStringLiteral("/applications"), "not a folder");
        QVERIFY(errorNumber([] {
                    modFileOperations::AssociateFileType(QStringLiteral("/usr/bin/quillora"), QStringLiteral("txt"),
                                                         QStringLiteral("Text Document"), QString());
                }) != 0);
        // The store entries were written first; the desktop's list was not touched.
        QCOMPARE(classes(QStringLiteral(".txt")), QStringLiteral("txtfile"));
        // The list must not name a desktop entry that could not be written, so it may only be
        // changed after that step has succeeded.
        QVERIFY(!QFile::exists(mimeAppsPath()));
    }

    void mimeTypesOfTheFiveTypes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("type");
        QTest::newRow("txt") << "txt" << "text/plain";
        QTest::newRow("rtf") << "rtf" << "application/rtf";
        // One extension can map to several types; rtf has to yield this one along with
        // application/rtf.
        QTest::newRow("rtf alias") << "rtf" << "text/rtf";
        QTest::newRow("log") << "log" << "text/x-log";
        QTest::newRow("ini") << "ini" << "application/x-wine-extension-ini";
        QTest::newRow("bat") << "bat" << "application/x-bat";
        // An extension without a known type gets one built from its own name: qqz gives
        // application/x-extension-qqz.
        QTest::newRow("unknown") << "qqz" << "application/x-extension-qqz";
    }

    void mimeTypesOfTheFiveTypes()
    {
        QFETCH(QString, ext);
        QFETCH(QString, type);
        QVERIFY2(XdgAssociation::mimeTypesFor(ext).contains(type), qPrintable(XdgAssociation::mimeTypesFor(ext).join(' ')));
    }
};

// A QCoreApplication is enough here, as these tests open no windows.
QUILLORA_TEST_MAIN_WITH(QCoreApplication, TstFileAssoc)
#include "tst_fileassoc.moc"
