#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The volumes the file tree shows as its top nodes: "/" first, then the user's home folder, then every
// other mount that holds the user's files (removable media under /media and /run/media included); the
// kernel's pseudo file systems, RAM disks and container internals are left out.
namespace DriveList {

// The picture numbers of the tree's image list.
enum class DriveKind { Removable = 1, Fixed = 2, CdRom = 3 };

struct Drive
{
    QString key;             // the mount path (or home folder) ending in "/"; never upper-cased
    QString text;            // the path, and the volume's label in brackets when it has one
    DriveKind kind = DriveKind::Fixed;
    bool mountPoint = false; // a mount that can go away; the home folder is not one
};

struct Mount
{
    QString mountPoint;
    QString fsType;
    QString device;
};

// The mounts of a /proc/self/mountinfo text, in its order, with the kernel's octal escapes decoded.
QList<Mount> parseMountInfo(const QByteArray &mountInfo);

// Whether a mount holds user files: not a pseudo or RAM file system, not below /proc, /sys, /dev or /run
// (except /run/media), not a container's or snap's internals.
bool isUserVolume(const Mount &mount);

// The drives for the given mounts, in the order described above. label and removable are asked only for
// the mounts that are kept; isFolder tells which mount points are folders (bind-mounted files are not).
QList<Drive> selectDrives(const QList<Mount> &mounts, const QString &homePath,
                          const std::function<QString(const Mount &)> &label,
                          const std::function<bool(const Mount &)> &removable,
                          const std::function<bool(const QString &)> &isFolder);

// The drives of this system. Reads the mount table and the volume labels; lists no folder of a volume.
QList<Drive> systemDrives();

// Whether path (with or without its final "/") is a mount point right now.
bool isMounted(const QString &path);

} // namespace DriveList
