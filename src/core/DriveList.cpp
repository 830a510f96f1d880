/*
 * Turns the kernel's mount table into the list of drives for the file tree. systemDrives reads the
 * table and the labels and passes them, with callbacks that query the system, to selectDrives,
 * which filters, orders and describes the mounts. selectDrives itself works only on its arguments,
 * so it can run on made-up mounts. isMounted reads the table afresh at each call and shares no
 * state with the list.
 */
#include "DriveList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

namespace DriveList {

namespace {

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // Three characters must follow the backslash: "\040" is octal 40, so byte 32, a space.
        // Digits that are not octal, or a value over 255 such as "\777" (511), leave the backslash
        // as an ordinary character.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoding waits until the bytes are complete, since one character of a path may take several
    // bytes.
    return QFile::decodeName(out);
}

// /dev/disk/by-label names escape unsafe bytes as \xHH.
QString unescapeLabel(const QString &name)
{
    QByteArray bytes = QFile::encodeName(name);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // "\x20" becomes byte 32, a space. A letter outside ASCII may arrive as several escapes,
        // such as "\xc3\xa9" for é, which is why the bytes are collected first and read as UTF-8
        // at the end.
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && bytes.at(i + 1) == 'x') {
            bool ok = false;
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

// The added slash keeps /media2 from counting as below /media. With "/" as the folder only "/"
// itself matches, because no ordinary path starts with "//".
bool isBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString driveText(const QString &path, const QString &label)
{
    return label.isEmpty() ? path : path + QStringLiteral(" [") + label + QLatin1Char(']');
}

// Gives an empty array when the file cannot be opened, which callers treat as no mounts or not
// removable; at most 1 MiB is read.
QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(1 << 20);
}

QHash<QString, QString> labelsByDevice()
{
    QHash<QString, QString> labels;
    const QDir dir(QStringLiteral("/dev/disk/by-label"));
    // The entries are links to device nodes, which QDir lists only with the System filter.
    // Resolving each link makes the device node the key, the same form in which systemDrives looks
    // it up.
    const QFileInfoList links = dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links)
        labels.insert(link.canonicalFilePath(), unescapeLabel(link.fileName()));
    return labels;
}

bool removableDevice(const Mount &mount)
{
    const QString &device = mount.device;
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    // The class entry is a link, and it must be resolved before going up a folder: sdb1 leads to a
    // path ending in sdb/sdb1, whose parent is the disk sdb. Unresolved, the parent would be
    // /sys/class/block.
    QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysPath.isEmpty())
        return false;
    // A partition keeps the flag on its disk, the folder above it.
    if (QFile::exists(sysPath + QStringLiteral("/partition")))
        sysPath = QFileInfo(sysPath).absolutePath();
    return readSmallFile(sysPath + QStringLiteral("/removable")).trimmed() == "1";
}

} // namespace

QList<Mount> parseMountInfo(const QByteArray &mountInfo)
{
    QList<Mount> mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const qsizetype dash = fields.indexOf("-");
        // Six fields stand before any optional ones, so the dash is at index 6 or later, and the
        // type and source must follow it. In "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw" the dash
        // is field 6, the type field 7 and the source field 8. The empty piece after the last
        // newline is dropped here as well.
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size())
            continue;
        Mount m;
        m.mountPoint = unescapeMountField(fields.at(4));
        m.fsType = QString::fromUtf8(fields.at(dash + 1));
        m.device = unescapeMountField(fields.at(dash + 2));
        mounts.append(m);
    }
    return mounts;
}

bool isUserVolume(const Mount &mount)
{
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"), QStringLiteral("debugfs"),
        QStringLiteral("tracefs"), QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"),
        QStringLiteral("fusectl"), QStringLiteral("configfs"), QStringLiteral("bpf"),
        QStringLiteral("binfmt_misc"), QStringLiteral("autofs"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"), QStringLiteral("selinuxfs"),
        QStringLiteral("squashfs"), QStringLiteral("overlay"), QStringLiteral("nfsd"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
        QStringLiteral("devfs"), QStringLiteral("sockfs"), QStringLiteral("pipefs"), QStringLiteral("none")};
    const QString &path = mount.mountPoint;
    // The root is accepted before the type test, so a system whose root is an overlay still
    // counts.
    if (path == QLatin1String("/"))
        return true;
    if (!path.startsWith(QLatin1Char('/')) || pseudo.contains(mount.fsType))
        return false;
    // This has to come before the system folders, because /run/media lies below /run. A stick at
    // /run/media/ann/STICK is kept, while a mount at /run/user/1000 falls to the loop.
    if (isBelow(path, QStringLiteral("/media")) || isBelow(path, QStringLiteral("/run/media")))
        return true;
    for (const char *system : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/snap", "/var/lib/docker",
                               "/var/lib/containers", "/var/lib/snapd"})
        if (isBelow(path, QLatin1String(system)))
            return false;
    return true;
}

QList<Drive> selectDrives(const QList<Mount> &mounts, const QString &homePath,
                          const std::function<QString(const Mount &)> &label,
                          const std::function<bool(const Mount &)> &removable,
                          const std::function<bool(const QString &)> &isFolder)
{
    // A path mounted twice shows the last mount, the one on top.
    QHash<QString, Mount> byPath;
    // The hash has no order of its own, so the paths are listed here at their first appearance,
    // while the hash keeps the last mount for each.
    QStringList order;
    for (const Mount &m : mounts) {
        if (!byPath.contains(m.mountPoint))
            order.append(m.mountPoint);
        byPath.insert(m.mountPoint, m);
    }

    auto driveOf = [&](const Mount &m) {
        Drive d;
        d.key = withSlash(m.mountPoint);
        d.text = driveText(m.mountPoint, label(m));
        // The disc formats are tested first, so a disc under /media shows as a CD-ROM and not as a
        // removable drive. A mount that matches neither test keeps the default, Fixed.
        if (m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf"))
            d.kind = DriveKind::CdRom;
        else if (isBelow(m.mountPoint, QStringLiteral("/media")) || isBelow(m.mountPoint, QStringLiteral("/run/media"))
                 || removable(m))
            d.kind = DriveKind::Removable;
        d.mountPoint = m.mountPoint != QLatin1String("/");
        return d;
    };

    QList<Drive> drives;
    // The tree always gets a "/" node: without one in the table, this entry with no type or device
    // stands in.
    Mount root{QStringLiteral("/"), QString(), QString()};
    if (byPath.contains(root.mountPoint))
        root = byPath.value(root.mountPoint);
    drives.append(driveOf(root));
    drives.first().mountPoint = false;

    QStringList others;
    for (const QString &path : std::as_const(order))
        if (path != QLatin1String("/") && isUserVolume(byPath.value(path)))
            others.append(path);
    others.sort();

    // The home folder shows the label and kind of the volume that holds it.
    const QString home = QDir::cleanPath(homePath);
    if (!home.isEmpty() && home != QLatin1String("/")) {
        // The search starts from the root, which isBelow never finds for a home folder. Folders
        // that contain the home folder lie inside one another, so the longest path is the nearest
        // volume: with mounts at / and /home, /home/ann takes the label and kind of /home.
        Mount holder = root;
        for (const QString &path : std::as_const(order)) {
            const Mount m = byPath.value(path);
            if (isBelow(home, path) && path.size() >= holder.mountPoint.size() && isUserVolume(m))
                holder = m;
        }
        Drive d = driveOf(holder);
        d.key = withSlash(home);
        d.text = driveText(home, label(holder));
        // True only when a volume is mounted at the home folder itself. That mount is then removed
        // from the others, so it is not listed twice.
        d.mountPoint = home == holder.mountPoint;
        drives.append(d);
        others.removeAll(home);
    }
    // The folder test comes last, so it runs only for mounts still to be added; the root and the
    // home folder are added without it.
    for (const QString &path : std::as_const(others))
        if (isFolder(path))
            drives.append(driveOf(byPath.value(path)));
    return drives;
}

QList<Drive> systemDrives()
{
    const QList<Mount> mounts = parseMountInfo(readSmallFile(QStringLiteral("/proc/self/mountinfo")));
    const QHash<QString, QString> labels = labelsByDevice();
    auto label = [&labels](const Mount &m) {
        // A source that is no existing path, such as a network share, resolves to an empty text
        // and gets no label.
        const QString device = QFileInfo(m.device).canonicalFilePath();
        return device.isEmpty() ? QString() : labels.value(device);
    };
    // Only the kind of the mount point is asked, from what the kernel has cached: a network volume whose
    // server is gone must not hold up the start.
    auto isFolder = [](const QString &path) {
        struct statx stx;
        return ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT,
                       STATX_TYPE, &stx) == 0
            && S_ISDIR(stx.stx_mode);
    };
    return selectDrives(mounts, QDir::homePath(), label, removableDevice, isFolder);
}

bool isMounted(const QString &path)
{
    // Drive keys end in "/" and mount points do not, so "/media/ann/STICK/" is compared as
    // "/media/ann/STICK". The length test keeps "/" from becoming empty.
    QString wanted = path;
    while (wanted.size() > 1 && wanted.endsWith(QLatin1Char('/')))
        wanted.chop(1);
    const QList<Mount> mounts = parseMountInfo(readSmallFile(QStringLiteral("/proc/self/mountinfo")));
    for (const Mount &m : mounts)
        if (m.mountPoint == wanted)
            return true;
    return false;
}

} // namespace DriveList
