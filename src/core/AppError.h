#pragma once

#include <QString>
#include <exception>

// A failure as the program reports it: a number in the classic runtime numbering and a description.
// Thrown by the code that meets the failure, caught by the command routine that owns it, which hands
// it to ReportError with its source name.
class AppError : public std::exception
{
public:
    enum Number : int {
        None = 0,
        InvalidArgument = 5,
        Overflow = 6,
        OutOfMemory = 7,
        TypeMismatch = 13,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceIO = 57,
        DiskFull = 61,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        ObjectNotSet = 91,
        InvalidFileFormat = 321,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
        PrinterError = 482,
        CancelSelected = 32755,
    };

    AppError(int number, QString description);
    // The error with the runtime's own description for that number.
    explicit AppError(int number);

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // The runtime's description of a number ("File not found", ...).
    static QString standardDescription(int number);
    // Maps an errno value met while working on a file to the numbering above.
    static AppError fromErrno(int err);
    // The same error about a file: its description, ": " and the path ("File not found: /home/me/a.txt").
    // An error whose description already ends with that path is returned as it is.
    AppError aboutFile(const QString &path) const;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
