/*
 * Tests a folder tree with a file list beneath it, from the volumes offered at its top to the
 * windows opened by clicking a file. Volume selection and folder reading are checked on their own
 * first, with a made-up mount table and real files on disk. The panel is then driven alone, and
 * last inside the main window that start() brings up. Nearly all cases build their files in a
 * per-case folder that init() creates and cleanup() deletes. Where a message box is expected, the
 * object that answers it must exist before the action that opens it, because the box blocks its
 * caller.
 */
#include "DriveList.h"
#include "ErrorLog.h"
#include "FileTreePanel.h"
#include "FolderReader.h"
#include "EditorFixture.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using DriveList::Drive;
using DriveList::DriveKind;

namespace {

// The visible text is "plain bold end". "plain " takes positions 0 to 5, so the bold run starts at
// 6 and a cursor at 7 is inside it.
const QByteArray kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}";

// The system calls and FolderReader work on bytes, so paths are encoded here first. Names that a
// QString cannot hold are made by appending raw bytes to the result.
QByteArray enc(const QString &path)
{
    return QFile::encodeName(path);
}

// Creates one level only, so the parent must exist already. An existing folder is accepted; any
// other failure ends the whole test program, since later checks would be meaningless without the
// fixture.
void makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) != 0 && errno != EEXIST)
        qFatal("cannot create %s", path.constData());
}

// Picks the way to write by a round trip: the name is decoded and encoded again, and if the bytes
// differ Qt cannot address the file. With "odd\xfe.txt" the byte FE decodes to the replacement
// character, which encodes as EF BF BD, so that name goes through fopen, which takes the bytes as
// they are.
void makeFile(const QByteArray &path, const QByteArray &bytes = QByteArray())
{
    QFile f(QFile::decodeName(path));
    if (QFile::decodeName(path).toUtf8() != path) {
        // A name that Qt cannot spell: write it through the system call.
        FILE *raw = std::fopen(path.constData(), "wb");
        if (!raw)
            qFatal("cannot create %s", path.constData());
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), raw);
        std::fclose(raw);
        return;
    }
    TestEnv::writeFile(QFile::decodeName(path), bytes);
}

// Direct children only, in tree order. A placeholder counts as a child and adds an empty string,
// so an unread node does not compare equal to an empty list.
QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

bool isPlaceholder(QTreeWidgetItem *item)
{
    return item->data(0, FileTreePanel::KindRole).toInt() == FileTreePanel::Placeholder;
}

// Returns the first direct child with this exact text, or null. Callers also use the null result
// to prove that a folder is not shown.
QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Sends a real mouse click to the middle of the row. The text must match exactly one row; QCOMPARE
// returns from this helper only, so after a mismatch the calling test runs on without the click.
void clickFile(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

QStringList listed(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Answers the "Device not avaible!" boxes with OK and records their titles and texts.
// Answers the panel's message boxes with OK: two of them, so that a second box fails the count instead of
// waiting for an answer.
struct DeviceBoxes : ModalDriver
{
    // Create this before the action under test: the box runs inside that call, which returns only
    // after the answer. Where no box is expected, the object still serves to record one that
    // appears.
    DeviceBoxes() { pressStandard(QMessageBox::Ok).pressStandard(QMessageBox::Ok); }
};

} // namespace

// QtTest runs init() and cleanup() around each case and around each row of a case with a matching
// _data() slot, so no files carry over between rows. QObject has to stay the first base class, as
// moc requires.
class TstFileTree : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // Absolute path of the running case's folder, set anew by init(). Everything a case creates
    // belongs below it, because cleanup() removes nothing else.
    QString m_root;

    // Only composes the path and creates nothing, so it can also name a folder that is meant to be
    // missing.
    QString fixture(const QString &name) const { return m_root + QLatin1Char('/') + name; }

    // tree/ with the folders and files most cases use.
    QString buildTree()
    {
        // Parents come before their children in the list below because makeFolder() creates a
        // single level. The link "link-to-a2" has a relative target, resolved inside tree/, while
        // "loop" points to itself and can never be resolved. The pipe is there to be left out of
        // the file list.
        const QByteArray t = enc(fixture(QStringLiteral("tree")));
        makeFolder(t);
        for (const char *d : {"/a2", "/a2/x", "/a10", "/B1", "/.hid", "/.hid/inner", "/later", "/later/sub", "/gone",
                              "/gone/sub"})
            makeFolder(t + d);
        // B1 has content but no subfolder, which tells "not empty" apart from "can be expanded".
        makeFile(t + "/B1/only-a-file.txt");
        ::symlink("a2", (t + "/link-to-a2").constData());
        ::symlink("loop", (t + "/loop").constData());
        // Sorting by plain bytes would give File1, file10, file2. The expected order File1, file2,
        // file10 needs case to be ignored and numbers to be compared by value.
        makeFile(t + "/file10.txt", "ten");
        makeFile(t + "/file2.txt", "two");
        makeFile(t + "/File1.txt", "one");
        makeFile(t + "/.hidden", "hidden");
        ::mkfifo((t + "/pipe").constData(), 0600);
        return QFile::decodeName(t);
    }

    // Builds a volume entry without consulting the mount table. The key ends in exactly one added
    // or existing slash: "/x/tree" becomes "/x/tree/", and "/" stays "/". Passing true for
    // mountPoint marks a path that is expected to have something mounted on it.
    static Drive drive(const QString &path, bool mountPoint = false)
    {
        Drive d;
        d.key = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        d.text = path;
        d.mountPoint = mountPoint;
        return d;
    }

private Q_SLOTS:
    void init()
    {
        // The random part keeps runs that share a working directory apart. The path is made
        // absolute so that it can be compared with the full paths the panel reports.
        m_root = QDir::current().absoluteFilePath(QStringLiteral("t%1").arg(QRandomGenerator::global()->generate()));
        QVERIFY(QDir().mkpath(m_root));
    }

    // Runs after failed cases too, so it must cope with whatever state a case left behind,
    // including folders set to mode 0.
    void cleanup()
    {
        stop();
        // Names that are not valid UTF-8 are out of QDir's reach.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), m_root});
        // Access rights have to be restored before this: rm could not look into the locked "later"
        // folder, which still contains "sub", and would leave it behind.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), m_root});
    }

    // Each row varies only the home folder against the same mount table. The expected order is
    // root, home, then the remaining volumes by path, which differs from the table's order, where
    // /media comes before /home and /data.
    void volumesFromTheMountTable_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QStringList>("expected"); // key|kind|text

        // Home lies below the /home mount, so both are listed, and the home entry shows the label
        // of the volume that holds it.
        QTest::newRow("home on its own volume") << "/home/ann"
            << QStringList{"/|2|/", "/home/ann/|2|/home/ann [Home]", "/data/|2|/data", "/home/|2|/home [Home]",
                           "/media/ann/MY STICK/|1|/media/ann/MY STICK [STICK]", "/run/media/ann/Disc/|3|/run/media/ann/Disc",
                           "/srv/usb/|1|/srv/usb"};
        // Home and the mount are the same path here, so it must appear once, in second place, and
        // not again among the others.
        QTest::newRow("home is a mount itself") << "/home"
            << QStringList{"/|2|/", "/home/|2|/home [Home]", "/data/|2|/data",
                           "/media/ann/MY STICK/|1|/media/ann/MY STICK [STICK]", "/run/media/ann/Disc/|3|/run/media/ann/Disc",
                           "/srv/usb/|1|/srv/usb"};
        // Home lies on the root volume, which has no label, so its text gets no brackets. /home is
        // then an ordinary volume in its sorted place.
        QTest::newRow("home on the root volume") << "/root"
            << QStringList{"/|2|/", "/root/|2|/root", "/data/|2|/data", "/home/|2|/home [Home]",
                           "/media/ann/MY STICK/|1|/media/ann/MY STICK [STICK]", "/run/media/ann/Disc/|3|/run/media/ann/Disc",
                           "/srv/usb/|1|/srv/usb"};
    }

    // Runs on fixed text with the label, removable and folder lookups passed in as functions, so
    // the result does not depend on the machine's own disks.
    void volumesFromTheMountTable()
    {
        QFETCH(QString, home);
        QFETCH(QStringList, expected);
        // Of these 17 mounts, the system file systems, the tmpfs and overlay mounts and the
        // squashfs image must not be offered. /etc/hosts is a single file mounted from a real
        // disk, so only the folder check can rule it out. The number of optional fields before the
        // lone dash varies: none for /home, one for the root, two for the stick.
        const QByteArray mountInfo =
            "21 27 0:20 / /proc rw - proc proc rw\n"
            "22 27 0:21 / /sys rw - sysfs sysfs rw\n"
            "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
            "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
            "27 1 254:0 / / rw shared:1 - ext4 /dev/vda rw\n"
            "30 27 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
            "31 27 8:17 / /media/ann/MY\\040STICK rw shared:7 master:1 - vfat /dev/sdb1 rw\n"
            "32 27 11:0 / /run/media/ann/Disc ro - iso9660 /dev/sr0 ro\n"
            "33 27 8:2 / /home rw - ext4 /dev/sda2 rw\n"
            "34 27 0:50 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
            "35 27 8:3 / /data rw - xfs /dev/sda3 rw\n"
            "36 27 0:60 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
            "37 27 8:4 /hosts /etc/hosts rw - ext4 /dev/sda4 rw\n"
            "38 27 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
            "39 27 0:70 / /tmp rw - tmpfs tmpfs rw\n"
            "40 27 8:49 / /srv/usb rw - ext4 /dev/sdd1 rw\n"
            "41 27 0:71 / /mnt/ovl rw - overlay overlay rw\n";
        const QList<DriveList::Mount> mounts = DriveList::parseMountInfo(mountInfo);
        // Spaces are written as the octal escape \040 in the mount table and must be decoded.
        // Index 6 also shows that the parser keeps the six entries before it, among them /proc and
        // /sys; dropping them is left to selectDrives().
        QCOMPARE(mounts.at(6).mountPoint, QStringLiteral("/media/ann/MY STICK"));
        // An empty label means the text is the bare path, as for /data.
        auto label = [](const DriveList::Mount &m) {
            return m.device == QLatin1String("/dev/sda2") ? QStringLiteral("Home")
                 : m.device == QLatin1String("/dev/sdb1") ? QStringLiteral("STICK") : QString();
        };
        // True for /srv/usb alone, which is why it is expected with kind 1 while /data, also a
        // plain disk mount, has kind 2. The stick is expected with kind 1 although this returns
        // false for it.
        auto removable = [](const DriveList::Mount &m) { return m.device == QLatin1String("/dev/sdd1"); };
        auto isFolder = [](const QString &path) { return path != QLatin1String("/etc/hosts"); };
        QStringList got;
        for (const Drive &d : DriveList::selectDrives(mounts, home, label, removable, isFolder))
            got << d.key + QLatin1Char('|') + QString::number(int(d.kind)) + QLatin1Char('|') + d.text;
        QCOMPARE(got, expected);
    }

    // Reads the real machine, so only facts that hold regardless of its disks are checked. The
    // size check must come first, as the two at() calls need both entries.
    void theSystemsVolumesStartWithRootAndHome()
    {
        const QList<Drive> drives = DriveList::systemDrives();
        QVERIFY(drives.size() >= 2);
        QCOMPARE(drives.at(0).key, QStringLiteral("/"));
        QCOMPARE(drives.at(1).key, QDir::homePath() + QLatin1Char('/'));
        for (const Drive &d : drives) {
            QVERIFY2(d.key.endsWith(QLatin1Char('/')), qPrintable(d.key));
            QVERIFY2(!d.key.startsWith(QLatin1String("/proc")) && !d.key.startsWith(QLatin1String("/sys/")), qPrintable(d.key));
        }
    }

    // Adds two awkward names to the usual tree: one with a line break, and one with a byte that is
    // not valid UTF-8 and has a subfolder of its own.
    void foldersSortedWithLookAhead()
    {
        const QByteArray t = enc(buildTree());
        makeFolder(t + "/new\nline");
        makeFolder(t + "/bad\xff");
        makeFolder(t + "/bad\xff/deeper");
        const FolderReader::Subfolders read = FolderReader::readSubfolders(t, true);
        QCOMPARE(read.error, 0);
        QStringList names;
        QStringList withSubfolders;
        for (const FolderReader::Subfolder &f : read.folders) {
            // The display form is for showing only: the line break becomes the visible sign U+2424
            // and the invalid byte becomes U+FFFD. Neither can be turned back into the name on
            // disk.
            names << FolderReader::displayName(f.name);
            if (f.hasSubfolders)
                withSubfolders << FolderReader::displayName(f.name);
        }
        // Hidden ones included, case ignored, numbers by value; a link to a folder is a folder, a link
        // that loops is not.
        QCOMPARE(names, (QStringList{".hid", "a2", "a10", "B1", QString::fromUtf8("bad\xef\xbf\xbd"), "gone", "later",
                                     "link-to-a2", QString::fromUtf8("new\xe2\x90\xa4line")}));
        // "link-to-a2" qualifies through its target, which contains "x". "bad\xff" qualifies only
        // if the look ahead opens it by its original bytes. a10 and B1 must be absent.
        QCOMPARE(withSubfolders, (QStringList{".hid", "a2", QString::fromUtf8("bad\xef\xbf\xbd"), "gone", "later", "link-to-a2"}));
        // The invalid name is kept as its bytes, so it can still be read.
        QCOMPARE(read.folders.at(4).name, QByteArray("bad\xff"));
        QVERIFY(!FolderReader::isFaithful(t + "/bad\xff"));
        QVERIFY(FolderReader::isFaithful(t + "/a2"));
    }

    // "loop" is listed as a file because its target cannot be resolved to a folder, while
    // "link-to-a2" leads to one and stays out.
    void filesListHiddenOnesAndLeavePipesOut()
    {
        const QByteArray t = enc(buildTree());
        const FolderReader::Files files = FolderReader::readFiles(t);
        QCOMPARE(files.error, 0);
        QStringList names;
        for (const QByteArray &n : files.names)
            names << QFile::decodeName(n);
        QCOMPARE(names, (QStringList{".hidden", "File1.txt", "file2.txt", "file10.txt", "loop"}));
    }

    void fillDriveTreeGivesEveryVolumeAPlaceholderAndReadsNothing()
    {
        FileTreePanel panel;
        DeviceBoxes boxes;
        // A volume that cannot be read: filling the tree must not find out.
        panel.FillDriveTree({drive(buildTree()), drive(fixture(QStringLiteral("missing")), true)});
        QCOMPARE(panel.tvwFolders->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem *node = panel.tvwFolders->topLevelItem(i);
            QCOMPARE(node->childCount(), 1);
            QVERIFY(isPlaceholder(node->child(0)));
            QVERIFY(node->child(0)->text(0).isEmpty());
            QVERIFY(node->data(0, FileTreePanel::KeyRole).toString().endsWith(QLatin1Char('/')));
        }
        // Gives a box or a read that was merely queued the chance to run before its absence is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(boxes.seen().isEmpty());
        // Filling again starts over.
        panel.FillDriveTree({drive(fixture(QStringLiteral("tree")))});
        // One and not three: the second call replaces the earlier volumes instead of adding to
        // them.
        QCOMPARE(panel.tvwFolders->topLevelItemCount(), 1);
    }

    void expandingReadsOneLevelAndLooksOneAhead()
    {
        const QString tree = buildTree();
        FileTreePanel panel;
        panel.FillDriveTree({drive(tree)});
        QTreeWidgetItem *volume = panel.tvwFolders->topLevelItem(0);
        // The read happens inside this call, so the children can be checked right after it. They
        // take the place of the placeholder.
        volume->setExpanded(true);
        QCOMPARE(childTexts(volume), (QStringList{".hid", "a2", "a10", "B1", "gone", "later", "link-to-a2"}));
        QTreeWidgetItem *a2 = childNamed(volume, QStringLiteral("a2"));
        QCOMPARE(a2->data(0, FileTreePanel::KeyRole).toString(), tree + QStringLiteral("/a2/"));
        // The single placeholder stands for "has subfolders, not read yet" and is what gives the
        // node its expand button.
        QCOMPARE(a2->childCount(), 1);
        QVERIFY(isPlaceholder(a2->child(0)));
        // Folders without subfolders get no expand button.
        QCOMPARE(childNamed(volume, QStringLiteral("a10"))->childCount(), 0);
        QCOMPARE(childNamed(volume, QStringLiteral("B1"))->childCount(), 0);

        a2->setExpanded(true);
        QCOMPARE(childTexts(a2), QStringList{"x"});
        QCOMPARE(a2->child(0)->data(0, FileTreePanel::KeyRole).toString(), tree + QStringLiteral("/a2/x/"));
        // A folder is never read twice: what appears later is not seen after collapsing and expanding.
        makeFolder(enc(tree + QStringLiteral("/a2/y")));
        makeFolder(enc(tree + QStringLiteral("/zz")));
        // Expanding an open node does nothing, so both nodes are collapsed first. The a2 pointer
        // stays usable afterwards only because the volume's children are kept and not rebuilt.
        a2->setExpanded(false);
        volume->setExpanded(false);
        volume->setExpanded(true);
        a2->setExpanded(true);
        QCOMPARE(childTexts(a2), QStringList{"x"});
        QVERIFY(!childNamed(volume, QStringLiteral("zz")));
    }

    // Below the top level a failed read is silent: the placeholder goes away, no box appears and
    // the busy cursor is not left on. A volume that cannot be read is treated differently, as
    // aVolumeThatIsNotReadySaysSoOnce() shows.
    void foldersThatFailToReadEndTheExpansionQuietly()
    {
        // A process running as root ignores mode bits, so the locked folder would be readable. The
        // case then fails outright instead of passing without having tested anything.
        if (!TestEnv::permissionsApply())
            QFAIL("file permissions do not apply to this process");
        const QString tree = buildTree();
        FileTreePanel panel;
        DeviceBoxes boxes;
        panel.FillDriveTree({drive(tree)});
        QTreeWidgetItem *volume = panel.tvwFolders->topLevelItem(0);
        volume->setExpanded(true);
        QTreeWidgetItem *later = childNamed(volume, QStringLiteral("later"));
        QTreeWidgetItem *gone = childNamed(volume, QStringLiteral("gone"));
        // Both folders must still hold just their placeholder here. If they had been read already,
        // the expansions below would not touch the disk at all.
        QVERIFY(later && gone && later->childCount() == 1 && gone->childCount() == 1);
        // Locked after it was listed; deleted after it was listed.
        QVERIFY(::chmod(enc(tree + QStringLiteral("/later")).constData(), 0) == 0);
        QVERIFY(QDir(tree + QStringLiteral("/gone")).removeRecursively());
        later->setExpanded(true);
        gone->setExpanded(true);
        QCOMPARE(later->childCount(), 0);
        QCOMPARE(gone->childCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(boxes.seen().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The rest of the tree is untouched.
        QCOMPARE(volume->childCount(), 7);
    }

    // The first row uses a folder that exists but has nothing mounted on it, so only the
    // mountPoint flag can reveal that the medium is missing. The second row has no folder at all.
    void aVolumeThatIsNotReadySaysSoOnce_data()
    {
        QTest::addColumn<bool>("mountPoint");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no longer mounted") << true << true;
        QTest::newRow("its folder is gone") << false << false;
    }

    void aVolumeThatIsNotReadySaysSoOnce()
    {
        QFETCH(bool, mountPoint);
        QFETCH(bool, exists);
        const QString path = exists ? buildTree() : fixture(QStringLiteral("vanished"));
        FileTreePanel panel;
        panel.FillDriveTree({drive(path, mountPoint)});
        QTreeWidgetItem *volume = panel.tvwFolders->topLevelItem(0);
        DeviceBoxes boxes;
        volume->setExpanded(true);
        // The second OK waiting in DeviceBoxes lets a repeated box close too, so it shows up here
        // as a count of 2 and not as a hang.
        QCOMPARE(boxes.seen().size(), 1);
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Quillora v1.3"));
        QCOMPARE(boxes.seen().at(0).text, QStringLiteral("Device not avaible!"));
        QVERIFY(boxes.seen().at(0).critical);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // It can be tried again once the medium is back.
        QVERIFY(!volume->isExpanded());
        // The placeholder has to survive the failure: without a child the node would lose its
        // expand button and could not be tried again.
        QCOMPARE(volume->childCount(), 1);
        QVERIFY(isPlaceholder(volume->child(0)));
    }

    void clickingAFolderListsItsFiles()
    {
        const QString tree = buildTree();
        FileTreePanel panel;
        // The panel needs a size and must be shown, since the clicks below rely on the rows having
        // positions on screen.
        panel.resize(240, 500);
        panel.show();
        panel.FillDriveTree({drive(tree)});
        QTreeWidgetItem *volume = panel.tvwFolders->topLevelItem(0);
        QTest::mouseClick(panel.tvwFolders->viewport(), Qt::LeftButton, {},
                          panel.tvwFolders->visualItemRect(volume).center());
        QCOMPARE(panel.folder(), tree + QLatin1Char('/'));
        QCOMPARE(listed(panel.File1), (QStringList{".hidden", "File1.txt", "file2.txt", "file10.txt", "loop"}));
        // Listing reads no subfolders: the node still waits for its expansion.
        QVERIFY(isPlaceholder(volume->child(0)));

        // B1 has no node, and so no row to click, until the volume has been expanded. Its listing
        // must then replace the volume's files.
        volume->setExpanded(true);
        QTest::mouseClick(panel.tvwFolders->viewport(), Qt::LeftButton, {},
                          panel.tvwFolders->visualItemRect(childNamed(volume, QStringLiteral("B1"))).center());
        QCOMPARE(listed(panel.File1), QStringList{"only-a-file.txt"});
    }

    // The signal carries the path and a flag telling whether that path still names the file on
    // disk. The counts after each click catch a single click that asks twice.
    void clickingAFileAsksForItOnce()
    {
        const QString tree = buildTree();
        makeFile(enc(tree) + "/odd\xfe.txt", "odd");
        FileTreePanel panel;
        panel.resize(240, 500);
        panel.show();
        panel.FillDriveTree({drive(tree)});
        // Fills the list directly, so that no click on the tree is involved.
        panel.showFiles(panel.tvwFolders->topLevelItem(0));
        QSignalSpy asked(&panel, &FileTreePanel::openFileRequested);
        auto click = [&](const QString &text) { clickFile(panel.File1, text); };
        click(QStringLiteral("file2.txt"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), tree + QStringLiteral("/file2.txt"));
        QVERIFY(asked.at(0).at(1).toBool());
        // The row shows the replacement character, so it is looked up by that text. The path built
        // from it would not find the file, hence the false flag.
        click(QString::fromUtf8("odd\xef\xbf\xbd.txt"));
        QCOMPARE(asked.size(), 2);
        QVERIFY(!asked.at(1).at(1).toBool());
        // Enter on the current file asks for it too.
        QTest::keyClick(panel.File1, Qt::Key_Return);
        QCOMPARE(asked.size(), 3);
    }

    // The type is decided by the extension, in any case: "Report.RTF" is read as formatted text,
    // while "notes.txt" keeps its braces and control word as plain characters.
    void clickedFilesOpenInNewWindows()
    {
        start();
        const QString dir = fixture(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(dir));
        makeFile(enc(dir + QStringLiteral("/Report.RTF")), kRtf);
        makeFile(enc(dir + QStringLiteral("/notes.txt")), "{\\b not rtf}");
        mdi->fileTree->FillDriveTree({drive(dir)});
        mdi->fileTree->showFiles(mdi->tvwFolders->topLevelItem(0));

        clickFile(mdi->File1, QStringLiteral("Report.RTF"));
        frmDocument *rtf = mdi->activeDocument();
        QCOMPARE(rtf->caption(), dir + QStringLiteral("/Report.RTF"));
        QVERIFY(!rtf->bChanged);
        QCOMPARE(rtf->rtfText->Text(), QStringLiteral("plain bold end"));
        rtf->rtfText->setSelStart(7);
        QCOMPARE(rtf->rtfText->SelBold(), std::optional<bool>(true));

        // The same file is clicked twice on purpose: each click opens another window, and a window
        // already showing the file is not reused.
        clickFile(mdi->File1, QStringLiteral("notes.txt"));
        clickFile(mdi->File1, QStringLiteral("notes.txt"));
        QStringList captions;
        for (frmDocument *doc : mdi->documents())
            captions << doc->caption();
        QCOMPARE(captions, (QStringList{"Document 1", dir + "/Report.RTF", dir + "/notes.txt", dir + "/notes.txt"}));
        QCOMPARE(mdi->activeDocument()->rtfText->Text(), QStringLiteral("{\\b not rtf}"));
        QVERIFY(!mdi->activeDocument()->bChanged);
        // Not in the recent files.
        QVERIFY(mdi->MRUList.isEmpty());
    }

    void filesThatCannotBeOpenedAreReported_data()
    {
        // The name is passed as bytes because a QString would lose FE; the text shown in the list
        // needs a column of its own.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("listedAs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no permission") << QByteArray("locked.txt") << "locked.txt" << "Permission denied";
        QTest::newRow("name not in the system's encoding") << QByteArray("odd\xfe.txt")
                                                           << QString::fromUtf8("odd\xef\xbf\xbd.txt") << "Bad file name";
    }

    void filesThatCannotBeOpenedAreReported()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, listedAs);
        QFETCH(QString, reason);
        if (!TestEnv::permissionsApply())
            QFAIL("file permissions do not apply to this process");
        start();
        const QString dir = fixture(QStringLiteral("bad"));
        QVERIFY(QDir().mkpath(dir));
        // The raw name is appended after encoding the folder, so the invalid byte reaches the disk
        // unchanged.
        const QByteArray path = enc(dir) + '/' + name;
        makeFile(path, "text");
        if (name == "locked.txt")
            QVERIFY(::chmod(path.constData(), 0) == 0);
        mdi->fileTree->FillDriveTree({drive(dir)});
        mdi->fileTree->showFiles(mdi->tvwFolders->topLevelItem(0));
        // Must exist before the click, as the error box has to be answered while it is open.
        ModalDriver answers({QStringLiteral("cmdOk")});
        clickFile(mdi->File1, listedAs);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora - ERROR"));
        QVERIFY2(answers.seen().at(0).text.contains(QStringLiteral("frmMDI\\File1_Click")), qPrintable(answers.seen().at(0).text));
        QVERIFY2(answers.seen().at(0).text.contains(reason), qPrintable(answers.seen().at(0).text));
        // The new window stays, untitled and empty.
        QCOMPARE(mdi->documents().size(), 2);
        QCOMPARE(mdi->activeDocument()->caption(), QStringLiteral("Document 2"));
        QCOMPARE(mdi->activeDocument()->rtfText->Text(), QString());
    }

    // Covers a medium, a tall and a very low window, because the list has to take up the height
    // that the tree leaves in each.
    void theListFillsThePanelBelowTheTree()
    {
        start();
        for (const QSize size : {QSize(900, 650), QSize(700, 900), QSize(1000, 420)}) {
            mdi->resize(size);
            // Window and layout sizes may settle only after further events, so this check and the
            // bottom edge below are retried. Once the bottom edge is right, the other distances
            // can be checked at once.
            QTRY_COMPARE(mdi->size(), size);
            QWidget *panel = mdi->fileTree;
            // Both helpers convert to the panel's coordinates, because edges of widgets with
            // different parents cannot be compared directly.
            auto bottomIn = [panel](QWidget *w) { return w->mapTo(panel, QPoint(0, w->height())).y(); };
            auto topIn = [panel](QWidget *w) { return w->mapTo(panel, QPoint(0, 0)).y(); };
            QTRY_VERIFY(qAbs(bottomIn(mdi->File1) - panel->height()) <= 2);
            QVERIFY(topIn(mdi->File1) >= bottomIn(mdi->tvwFolders));
            // Together with the check above, the gap between tree and list must be 0 to 12 pixels:
            // no overlap, but room for a divider.
            QVERIFY(topIn(mdi->File1) - bottomIn(mdi->tvwFolders) <= 12);
            QVERIFY(mdi->File1->height() > 40);
        }
    }
};

// The cases create widgets, which need a QApplication. The moc include after this is required
// because a class with Q_OBJECT is declared in a .cpp file.
QUILLORA_TEST_MAIN_WITH(QApplication, TstFileTree)
#include "tst_filetree.moc"
