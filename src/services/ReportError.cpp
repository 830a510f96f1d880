#include "ReportError.h"

#include "ErrorLog.h"
#include "frmMsgBox.h"

#include <new>

void ReportError(QWidget *parent, const QString &source, const AppError &error)
{
    if (error.number() == 0)
        return;
    // A log that cannot be written is skipped; the user still sees the box.
    ErrorLog::append(error, source);
    const QString text = QStringLiteral("There was a error in : ") + source + QStringLiteral("\r\n")
        + QStringLiteral("Error # : ") + QString::number(error.number()) + QStringLiteral("\r\n")
        + QStringLiteral("Description : ") + error.description();
    ShowMessageBox(parent, text, QStringLiteral("Quillora - ERROR"), 0, -1);
}

AppError CurrentFailure()
{
    try {
        throw;
    } catch (const AppError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        return AppError(AppError::OutOfMemory);
    } catch (const std::exception &e) {
        return AppError(AppError::InvalidArgument, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return AppError(AppError::InvalidArgument);
    }
}
