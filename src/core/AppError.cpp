/*
 * Builds the errors that the program throws and reports, from a number alone, from a number with
 * its own text, or from an errno value. The routes end in the two-argument constructor, which also
 * prepares the bytes that what() hands out. An error is not changed once built: aboutFile returns
 * a copy or a new error with the path added.
 */
#include "AppError.h"

#include <cerrno>

#include <QCoreApplication>

// The UTF-8 text is made from the member because the parameter has been moved from by then; this
// relies on m_description being declared before m_what. Keeping the bytes in the object lets
// what() return a pointer without allocating.
AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

AppError::AppError(int number) : AppError(number, standardDescription(number)) {}

QString AppError::standardDescription(int number)
{
    // The text is translated at the time of the call; 0 gives an empty text, and a number without
    // a case gets the general one.
    switch (number) {
    case None: return QString();
    case InvalidArgument: return QCoreApplication::translate("AppError", "Invalid procedure call or argument");
    case Overflow: return QCoreApplication::translate("AppError", "Overflow");
    case OutOfMemory: return QCoreApplication::translate("AppError", "Out of memory");
    case TypeMismatch: return QCoreApplication::translate("AppError", "Type mismatch");
    case BadFileName: return QCoreApplication::translate("AppError", "Bad file name or number");
    case FileNotFound: return QCoreApplication::translate("AppError", "File not found");
    case DeviceIO: return QCoreApplication::translate("AppError", "Device I/O error");
    case DiskFull: return QCoreApplication::translate("AppError", "Disk full");
    case DeviceUnavailable: return QCoreApplication::translate("AppError", "Device unavailable");
    case PermissionDenied: return QCoreApplication::translate("AppError", "Permission denied");
    case PathFileAccess: return QCoreApplication::translate("AppError", "Path/File access error");
    case PathNotFound: return QCoreApplication::translate("AppError", "Path not found");
    case ObjectNotSet: return QCoreApplication::translate("AppError", "Object variable or With block variable not set");
    case InvalidFileFormat: return QCoreApplication::translate("AppError", "Invalid file format");
    case InvalidPropertyValue: return QCoreApplication::translate("AppError", "Invalid property value");
    case InvalidPicture: return QCoreApplication::translate("AppError", "Invalid picture");
    case PrinterError: return QCoreApplication::translate("AppError", "Printer error");
    case CancelSelected: return QCoreApplication::translate("AppError", "Cancel was selected.");
    default: return QCoreApplication::translate("AppError", "Application-defined or object-defined error");
    }
}

AppError AppError::fromErrno(int err)
{
    switch (err) {
    // A failure that left errno at 0 must still become an error, so it counts as a device error
    // rather than None.
    case 0: return AppError(DeviceIO);
    // The system reports ENOENT for a missing folder within the path too, so that case also reads
    // "File not found".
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
    // The comparison includes the ": ", so handlers at several levels can add the same path and it
    // appears once. A different path is appended after the first.
    if (path.isEmpty() || m_description.endsWith(suffix))
        return *this;
    return AppError(m_number, m_description + suffix);
}
