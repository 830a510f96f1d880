/*
 * Turns the exception being handled into an AppError, and puts an AppError into the error log and
 * a message box.
 */
#include "ReportError.h"

#include "ErrorLog.h"
#include "frmMsgBox.h"

#include <new>

#include <QCoreApplication>

void ReportError(QWidget *parent, const QString &source, const AppError &error)
{
    if (error.number() == 0)
        return;
    // A log that cannot be written is skipped; the user still sees the box.
    ErrorLog::append(error, source);
    const QString text = QCoreApplication::translate("ReportError", "There was a error in : ") + source
        + QStringLiteral("\r\n")
        + QCoreApplication::translate("ReportError", "Error # : ") + QString::number(error.number())
        + QStringLiteral("\r\n")
        + QCoreApplication::translate("ReportError", "Description : ") + error.description();
    ShowMessageBox(parent, text, QCoreApplication::translate("ReportError", "Quillora - ERROR"), 0, -1);
}

AppError CurrentFailure()
{
    try {
        // Rethrown to sort it by type, so this must run inside a catch block: with no exception in
        // flight, the bare throw ends the program.
        throw;
    } catch (const AppError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, its base class, which would make it an InvalidArgument.
        return AppError(AppError::OutOfMemory);
    } catch (const std::exception &e) {
        return AppError(AppError::InvalidArgument, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return AppError(AppError::InvalidArgument);
    }
}
