#include "AppError.h"

#include <cerrno>

AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

AppError::AppError(int number) : AppError(number, standardDescription(number)) {}

QString AppError::standardDescription(int number)
{
    switch (number) {
    case None: return QString();
    case InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfMemory: return QStringLiteral("Out of memory");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case BadFileName: return QStringLiteral("Bad file name or number");
    case FileNotFound: return QStringLiteral("File not found");
    case DeviceIO: return QStringLiteral("Device I/O error");
    case DiskFull: return QStringLiteral("Disk full");
    case DeviceUnavailable: return QStringLiteral("Device unavailable");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case PathFileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case ObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case InvalidFileFormat: return QStringLiteral("Invalid file format");
    case InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case InvalidPicture: return QStringLiteral("Invalid picture");
    case PrinterError: return QStringLiteral("Printer error");
    case CancelSelected: return QStringLiteral("Cancel was selected.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

AppError AppError::fromErrno(int err)
{
    switch (err) {
    case 0: return AppError(DeviceIO);
    case ENOENT: return AppError(FileNotFound);
    case ENOTDIR: return AppError(PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: return AppError(PermissionDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return AppError(DiskFull);
    case ENOMEM: return AppError(OutOfMemory);
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return AppError(PathFileAccess);
    case ENAMETOOLONG:
    case EINVAL: return AppError(BadFileName);
    case ELOOP: return AppError(PathFileAccess);
    case ENXIO:
    case ENODEV: return AppError(DeviceUnavailable);
    case EIO:
    default: return AppError(DeviceIO);
    }
}

AppError AppError::aboutFile(const QString &path) const
{
    const QString suffix = QStringLiteral(": ") + path;
    if (path.isEmpty() || m_description.endsWith(suffix))
        return *this;
    return AppError(m_number, m_description + suffix);
}
