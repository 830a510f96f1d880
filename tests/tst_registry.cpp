/*
 * Tests a registry-like store of keys and string values kept in one text file, through the create,
 * delete, set and get calls of modRegistry. The scenario test is table driven: rows hold lists of
 * steps that are replayed through the module, and then a single value is read back. The other
 * tests go past the module and read or write the store file themselves, to pin down its layout,
 * its tolerance of damage and its notice of outside changes. One rule runs through them: setting a
 * value never creates a key, so a write without an earlier create is dropped. The store file is
 * shared state, so it is removed before the tests and data rows run.
 */
#include "modRegistry.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

using modRegistry::Root;

namespace {

const Root HKLM = Root::HKEY_LOCAL_MACHINE;
const Root HKCR = Root::HKEY_CLASSES_ROOT;
const QString kView = QStringLiteral("Software\\Quillora\\View");
// Passed as the fallback on reads. Getting it back proves that the value is absent, so no test may
// store this text as a value.
const QString kDefault = QStringLiteral("<default>");

// One step of a scenario: C creates a key, D deletes one, S sets a value.
struct Op
{
    // Selects the call made by run(); a kind other than C, D or S does nothing.
    char kind;
    Root root;
    QString path;
    // Name and text are used by S steps and stay empty for C and D.
    QString name;
    QString text;
};

Op create(const QString &path, Root root = HKLM) { return {'C', root, path, {}, {}}; }
// Deletes under HKLM whatever root the other steps use; a row that must delete elsewhere would
// need a root parameter here, as create() and set() have.
Op remove(const QString &path) { return {'D', HKLM, path, {}, {}}; }
Op set(const QString &path, const QString &name, const QString &text, Root root = HKLM)
{
    return {'S', root, path, name, text};
}

// Replays the steps in list order through the module's public calls. The order matters: a set
// placed before its key's create is lost.
void run(const QList<Op> &ops)
{
    for (const Op &op : ops) {
        switch (op.kind) {
        case 'C': modRegistry::CreateKey(op.root, op.path); break;
        case 'D': modRegistry::DeleteKey(op.root, op.path); break;
        case 'S': modRegistry::SetStringValue(op.root, op.path, op.name, op.text); break;
        }
    }
}

// Reads the file from disk instead of asking the module, so a test sees what was really written,
// including section order and spelling.
QString storeText()
{
    return QString::fromUtf8(TestEnv::readFile(modRegistry::storePath()));
}

} // namespace

// Lets QList<Op> travel through a test data column. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TstRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void storeLocation();
    void scenarios_data();
    void scenarios();
    void firstSpellingKept();
    void emptyKeysSurvive();
    void damagedFile_data();
    void damagedFile();
    void twoProcessesWriting();
    void sameSizeChangesInPlaceSeen();
    void largeStore();
};

void TstRegistry::init()
{
    // Qt Test calls init() before each test function and each data row, so no row sees keys of the
    // one before. The result is ignored because the file may not exist yet.
    QFile::remove(modRegistry::storePath());
}

void TstRegistry::storeLocation()
{
    QCOMPARE(modRegistry::storePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Quillora/registry.ini"));
    modRegistry::CreateKey(HKLM, kView);
    modRegistry::SetStringValue(HKLM, kView, QStringLiteral("Status Bar"), QStringLiteral("False"));
    const QString text = storeText();
    // The value line must follow its section header directly, with nothing between them.
    QVERIFY2(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Quillora\\View]\nStatus Bar=False\n")), qPrintable(text));
    // The parent was never created by name; creating View must write a section for it too, even
    // without values.
    QVERIFY(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Quillora]\n")));
    // Once the write has returned, no lock file may be left beside the store.
    QVERIFY(!QFile::exists(modRegistry::storePath() + QStringLiteral(".lock")));
}

// Each row runs its steps on an empty store and then reads one value.
void TstRegistry::scenarios_data()
{
    QTest::addColumn<QList<Op>>("ops");
    // The root is carried as an int and cast back to Root in scenarios().
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString sb = QStringLiteral("Status Bar");
    // 100003 characters with a distinct ending, so a value cut at some buffer size differs in both
    // length and tail.
    const QString longText = QString(100000, QLatin1Char('x')) + QStringLiteral("end");
    // Mixes what could break a line-based format: the name separator, a line that looks like a
    // section, line ends, text that looks like an escape, a surrogate pair, an embedded NUL and a
    // trailing space. The literal operator receives the length, so the text goes on past the NUL.
    const QString tricky = QString(u"a=b;c\n[x]\r\n%41%%zz \u00FC\u4E2D\U0001F600 \0 tab\there "_qs);

    QTest::newRow("empty store gives default") << QList<Op>{} << int(HKLM) << kView << sb << kDefault;
    QTest::newRow("missing value gives default") << QList<Op>{create(kView)} << int(HKLM) << kView << sb << kDefault;
    QTest::newRow("value read back") << QList<Op>{create(kView), set(kView, sb, QStringLiteral("False"))} << int(HKLM)
                                     << kView << sb << QStringLiteral("False");
    QTest::newRow("empty text is a value, not the default")
        << QList<Op>{create(kView), set(kView, sb, QString())} << int(HKLM) << kView << sb << QString(u""_qs);
    QTest::newRow("value names match without case")
        << QList<Op>{create(kView), set(kView, sb, QStringLiteral("False")), set(kView, QStringLiteral("Status bar"), QStringLiteral("True"))}
        << int(HKLM) << kView << QStringLiteral("STATUS BAR") << QStringLiteral("True");
    QTest::newRow("key paths match without case")
        << QList<Op>{create(kView), set(QStringLiteral("software\\QUILLORA\\view"), sb, QStringLiteral("1"))} << int(HKLM)
        << QStringLiteral("SOFTWARE\\Quillora\\View") << sb << QStringLiteral("1");
    // U+10400 and U+10428 are a case pair outside the 16-bit range. Each takes two UTF-16 units,
    // so folding unit by unit would not match them; whole code points must be folded.
    QTest::newRow("key paths match without case beyond ASCII")
        << QList<Op>{create(u"Software\\\u00C4rger\\\U00010400x"_qs), set(u"software\\\u00E4RGER\\\U00010428X"_qs, sb, QStringLiteral("1"))}
        << int(HKLM) << u"SOFTWARE\\\u00C4rger\\\U00010428x"_qs << sb << QStringLiteral("1");
    QTest::newRow("set never creates a key") << QList<Op>{set(kView, sb, QStringLiteral("1"))} << int(HKLM) << kView << sb << kDefault;
    QTest::newRow("write into a deleted key is lost")
        << QList<Op>{create(kView), set(kView, sb, QStringLiteral("1")), remove(QStringLiteral("Software\\Quillora")),
                     set(kView, sb, QStringLiteral("2"))}
        << int(HKLM) << kView << sb << kDefault;
    QTest::newRow("delete takes the subkeys' values")
        << QList<Op>{create(kView), set(kView, sb, QStringLiteral("1")), remove(QStringLiteral("software\\quillora"))}
        << int(HKLM) << kView << sb << kDefault;
    QTest::newRow("delete leaves siblings")
        << QList<Op>{create(kView), create(QStringLiteral("Software\\Quillora\\Settings")),
                     set(QStringLiteral("Software\\Quillora\\Settings"), QStringLiteral("Font Size"), QStringLiteral("9")), remove(kView)}
        << int(HKLM) << QStringLiteral("Software\\Quillora\\Settings") << QStringLiteral("Font Size") << QStringLiteral("9");
    // "Vie" is a prefix of "View" as text but not as a path. Deletion must match whole path
    // components, or View would vanish here.
    QTest::newRow("delete of a similar prefix leaves the key")
        << QList<Op>{create(kView), set(kView, sb, QStringLiteral("1")), remove(QStringLiteral("Software\\Quillora\\Vie"))}
        << int(HKLM) << kView << sb << QStringLiteral("1");
    QTest::newRow("create keeps existing values")
        << QList<Op>{create(kView), set(kView, sb, QStringLiteral("1")), create(QStringLiteral("SOFTWARE\\QUILLORA\\VIEW"))}
        << int(HKLM) << kView << sb << QStringLiteral("1");
    QTest::newRow("create makes the parent keys")
        << QList<Op>{create(kView), set(QStringLiteral("Software\\Quillora"), QStringLiteral("x"), QStringLiteral("parent"))}
        << int(HKLM) << QStringLiteral("Software\\Quillora") << QStringLiteral("x") << QStringLiteral("parent");
    QTest::newRow("long value read back whole")
        << QList<Op>{create(kView), set(kView, sb, longText)} << int(HKLM) << kView << sb << longText;
    QTest::newRow("any characters read back") << QList<Op>{create(kView), set(kView, sb, tricky)} << int(HKLM) << kView << sb << tricky;
    // The bracket, the equals sign and "%20" belong to the name: it must not be read as a section,
    // split early or turned into a space. It is also looked up in another case.
    QTest::newRow("any characters in a name")
        << QList<Op>{create(kView), set(kView, QStringLiteral("[a=b];%20"), QStringLiteral("v"))} << int(HKLM) << kView
        << QStringLiteral("[A=B];%20") << QStringLiteral("v");
    // Both roots use the same path, so finding the HKCR value under HKLM would show that the root
    // was left out of the lookup.
    QTest::newRow("roots are separate stores")
        << QList<Op>{create(QStringLiteral(".txt"), HKCR), set(QStringLiteral(".txt"), QString(), QStringLiteral("quillora.txt"), HKCR)}
        << int(HKLM) << QStringLiteral(".txt") << QString() << kDefault;
    QTest::newRow("second root read back")
        << QList<Op>{create(QStringLiteral(".txt"), HKCR), set(QStringLiteral(".txt"), QString(), QStringLiteral("quillora.txt"), HKCR)}
        << int(HKCR) << QStringLiteral(".txt") << QString() << QStringLiteral("quillora.txt");
}

void TstRegistry::scenarios()
{
    QFETCH(QList<Op>, ops);
    QFETCH(int, root);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    run(ops);
    const QString got = modRegistry::GetStringValue(Root(root), path, name, kDefault);
    // Comparing sizes first reports a truncated long value by its length rather than by two huge
    // strings.
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
}

void TstRegistry::firstSpellingKept()
{
    modRegistry::CreateKey(HKLM, kView);
    modRegistry::CreateKey(HKLM, QStringLiteral("SOFTWARE\\QUILLORA\\MRUList"));
    modRegistry::SetStringValue(HKLM, kView, QStringLiteral("Stay On Top"), QStringLiteral("1"));
    // Differs from the earlier write in the case of both path and name, yet must overwrite the
    // same value: the text becomes 0 while the name stays "Stay On Top".
    modRegistry::SetStringValue(HKLM, QStringLiteral("software\\quillora\\view"), QStringLiteral("Stay on Top"), QStringLiteral("0"));

    const QString text = storeText();
    QVERIFY2(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Quillora\\View]\nStay On Top=0\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Quillora\\MRUList]")), qPrintable(text));
    // A second line under the other spelling would make this count 2.
    QCOMPARE(text.count(QStringLiteral("Stay"), Qt::CaseInsensitive), 1);
}

// A key without values is still a key after other writes re-read and rewrite the file.
void TstRegistry::emptyKeysSurvive()
{
    const QString settings = QStringLiteral("Software\\Quillora\\Settings");
    modRegistry::CreateKey(HKLM, settings);
    modRegistry::CreateKey(HKLM, kView);
    modRegistry::SetStringValue(HKLM, kView, QStringLiteral("Ruler"), QStringLiteral("True"));
    // Settings has been empty through two further changes to the store. Had a rewrite dropped it,
    // this write would be lost and the read below would give the default.
    modRegistry::SetStringValue(HKLM, settings, QStringLiteral("Font Name"), QStringLiteral("Tahoma"));
    QCOMPARE(modRegistry::GetStringValue(HKLM, settings, QStringLiteral("Font Name"), kDefault), QStringLiteral("Tahoma"));
}

void TstRegistry::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");

    QByteArray noise;
    // 251 is prime and does not divide 7919, so any 251 successive bytes run through all values 0
    // to 250, among them NUL, line feed, brackets and the equals sign.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919) % 251));
    QTest::newRow("binary noise") << noise;
    // The explicit length of 12 is needed because the array would otherwise end at the first NUL.
    QTest::newRow("invalid utf-8 and NULs") << QByteArray("\xFF\xFE[\0\0\x80]\n\xC3=\xC3\n", 12);
    // Without the closing bracket the header must not count, so neither the key nor the value
    // after it may be found.
    QTest::newRow("section header cut off") << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Quillora\\View\nStatus Bar=False\n");
    QTest::newRow("values before any section") << QByteArray("Status Bar=False\n");
    QTest::newRow("broken escapes") << QByteArray("[HKEY_LOCAL_MACHINE\\Software%]\n%=%\n%%%zz=%4\n");
}

void TstRegistry::damagedFile()
{
    QFETCH(QByteArray, content);
    // init() removes the file but makes no directory, so the path is created in case no earlier
    // test has done so.
    QDir().mkpath(QFileInfo(modRegistry::storePath()).absolutePath());
    TestEnv::writeFile(modRegistry::storePath(), content);

    QCOMPARE(modRegistry::GetStringValue(HKLM, kView, QStringLiteral("Status Bar"), kDefault), kDefault);
    // Dropped, since the damaged content gave no View key; the read after it confirms that.
    modRegistry::SetStringValue(HKLM, kView, QStringLiteral("Status Bar"), QStringLiteral("True"));
    QCOMPARE(modRegistry::GetStringValue(HKLM, kView, QStringLiteral("Status Bar"), kDefault), kDefault);

    // The store recovers: the next start-up's keys and writes work.
    modRegistry::CreateKey(HKLM, kView);
    modRegistry::SetStringValue(HKLM, kView, QStringLiteral("Status Bar"), QStringLiteral("True"));
    QCOMPARE(modRegistry::GetStringValue(HKLM, kView, QStringLiteral("Status Bar"), kDefault), QStringLiteral("True"));
}

// Two editors (and this one) write at once; every write of each must be in the store afterwards.
void TstRegistry::twoProcessesWriting()
{
    const QString testKey = QStringLiteral("Software\\Quillora\\Test");
    // The key must exist before the loop below, or this process's own writes would be dropped.
    modRegistry::CreateKey(HKLM, testKey);
    const int count = 40;
    const QStringList prefixes = {QStringLiteral("a"), QStringLiteral("b")};
    QList<QProcess *> writers;
    for (const QString &prefix : prefixes) {
        // The parent owns the process if a failed check returns early; otherwise it is deleted
        // after its exit is checked.
        auto *p = new QProcess(this);
        p->start(QStringLiteral(QUILLORA_REGISTRY_WRITER), {prefix, QString::number(count)});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        writers.append(p);
    }
    // Runs while the writers may still be running. A change that rewrote the file from a stale
    // copy would erase the others' values, which the reads at the end would reveal.
    for (int i = 0; i < count; ++i)
        modRegistry::SetStringValue(HKLM, testKey, QStringLiteral("self") + QString::number(i), QStringLiteral("mine %1").arg(i));
    for (QProcess *p : writers) {
        // Waits up to two minutes per writer; both must have ended before their values are
        // checked.
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }

    for (const QString &prefix : prefixes) {
        for (int i = 0; i < count; ++i) {
            // For prefix "a" and i = 3 the value a3 must be "value 3 of a".
            QCOMPARE(modRegistry::GetStringValue(HKLM, testKey, prefix + QString::number(i), kDefault),
                     QStringLiteral("value %1 of %2").arg(i).arg(prefix));
        }
    }
    for (int i = 0; i < count; ++i)
        QCOMPARE(modRegistry::GetStringValue(HKLM, testKey, QStringLiteral("self") + QString::number(i), kDefault),
                 QStringLiteral("mine %1").arg(i));
}

// A file changed in place, by hand or by a program that does not replace it, is read again even when
// the change keeps its size and comes within the same tick of the file times as the read before it.
void TstRegistry::sameSizeChangesInPlaceSeen()
{
    QDir().mkpath(QFileInfo(modRegistry::storePath()).absolutePath());
    // Two-digit numbers from 10 to 39 keep the file size constant over 30 rewrites.
    for (int i = 10; i < 40; ++i) {
        TestEnv::writeFile(modRegistry::storePath(),
                           "[HKEY_LOCAL_MACHINE\\Software\\Quillora\\View]\nRuler=" + QByteArray::number(i) + "\n");
        // Reading after each write gives the module a chance to hold the old content: at i = 11, a
        // stale copy would answer 10.
        QCOMPARE(modRegistry::GetStringValue(HKLM, kView, QStringLiteral("Ruler"), kDefault), QString::number(i));
    }
}

// Many keys: each found under another spelling, the first spelling of a parent kept for a new subkey,
// a deletion in the middle taking only its own subtree, and the file written back whole.
void TstRegistry::largeStore()
{
    QByteArray text;
    const int count = 20000;
    // Only the Shell subkeys get sections; the TypeN parents exist just by implication.
    for (int i = 0; i < count; ++i)
        text += "[HKEY_CLASSES_ROOT\\Type" + QByteArray::number(i) + "\\Shell]\nCommand=run " + QByteArray::number(i) + "\n";
    text += "[HKEY_CLASSES_ROOT\\Many]\n";
    for (int i = 0; i < 30; ++i)
        text += "Value" + QByteArray::number(i) + "=" + QByteArray::number(i * i) + "\n";
    QDir().mkpath(QFileInfo(modRegistry::storePath()).absolutePath());
    TestEnv::writeFile(modRegistry::storePath(), text);

    // Value17 holds 17 * 17 = 289.
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("many"), QStringLiteral("VALUE17"), kDefault), QStringLiteral("289"));
    modRegistry::SetStringValue(HKCR, QStringLiteral("Many"), QStringLiteral("vALUE3"), QStringLiteral("three"));
    modRegistry::SetStringValue(HKCR, QStringLiteral("Many"), QStringLiteral("Value30"), QStringLiteral("new"));
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Many"), QStringLiteral("value3"), kDefault), QStringLiteral("three"));
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Many"), QStringLiteral("value30"), kDefault), QStringLiteral("new"));
    for (int i : {0, 1, 9999, count - 1})
        QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("TYPE%1\\shell").arg(i), QStringLiteral("command"), kDefault),
                 QStringLiteral("run %1").arg(i));
    // Numbers run from 0 to 19999, so Type20000 is one past the end and must be missing.
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Type%1\\Shell").arg(count), QStringLiteral("Command"), kDefault), kDefault);
    // A key with only a subkey's section exists: a value goes into it.
    modRegistry::SetStringValue(HKCR, QStringLiteral("type5"), QString(), QStringLiteral("five"));
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Type5"), QString(), kDefault), QStringLiteral("five"));

    // The existing parts keep the file's spelling and only Open is new, hence Type7\Shell\Open in
    // the stored text.
    modRegistry::CreateKey(HKCR, QStringLiteral("TYPE7\\SHELL\\Open"));
    // Type10 to Type19 and longer numbers share this prefix and must survive.
    modRegistry::DeleteKey(HKCR, QStringLiteral("type1"));
    // Dropped, because the deletion took Type1\Shell as well.
    modRegistry::SetStringValue(HKCR, QStringLiteral("Type1\\Shell"), QStringLiteral("Command"), QStringLiteral("again"));

    const QString stored = storeText();
    QVERIFY(stored.contains(QStringLiteral("[HKEY_CLASSES_ROOT\\Type7\\Shell\\Open]\n")));
    // The trailing backslash keeps Type10 and its like from matching.
    QVERIFY(!stored.contains(QStringLiteral("[HKEY_CLASSES_ROOT\\Type1\\")));
    QVERIFY(!stored.contains(QStringLiteral("again")));
    QVERIFY(stored.contains(QStringLiteral("[HKEY_CLASSES_ROOT\\Type10\\Shell]\nCommand=run 10\n")));
    QVERIFY(stored.contains(QStringLiteral("\nValue3=three\n")));
    // 29 * 29 = 841 was the last value loaded, and the new Value30 must be appended right after
    // it.
    QVERIFY(stored.contains(QStringLiteral("\nValue29=841\nValue30=new\n")));
    // Of the 20000 Command lines just the one under Type1 is gone, leaving 19999; more losses or a
    // duplicate would change the count.
    QCOMPARE(stored.count(QStringLiteral("Command=")), count - 1);
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Type1\\Shell"), QStringLiteral("Command"), kDefault), kDefault);
    QCOMPARE(modRegistry::GetStringValue(HKCR, QStringLiteral("Type19\\Shell"), QStringLiteral("Command"), kDefault), QStringLiteral("run 19"));
}

QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstRegistry)
#include "tst_registry.moc"
