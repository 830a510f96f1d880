/*
 * Changes window flags, sets the wrap mode of a text box and prints its content. Printing runs
 * inside RunReported(), with PrintJob calling a progress object back as pages are done; that
 * object's return value decides whether the job goes on. The wrap mode for the printed page takes
 * its width from the same PrintJob helpers, so screen and paper agree.
 */
#include "modApi.h"

#include "AppError.h"
#include "PrintJob.h"
#include "ReportError.h"
#include "RichTextBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>

// Qt hides a visible window when its flags are set, and this does not show it again, so call it
// before the window is shown, as a constructor does.
void RemoveCloseMenuItem(QWidget *window)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
}

namespace modApi {

namespace {

void setStaysOnTop(QWidget *window, bool on)
{
    if (!window)
        return;
    // Changing window flags hides a visible window; put it back where it was.
    const bool wasVisible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace

void SetTopMost(QWidget *window)
{
    setStaysOnTop(window, true);
}

void SetNotTopMost(QWidget *window)
{
    setStaysOnTop(window, false);
}

void SetViewMode(RichTextBox *text, QPrinter *printer, int mode)
{
    if (!text)
        return;
    // Without a device the second argument alone selects the mode: 1 for no wrap, 0 for wrapping
    // at the window.
    switch (mode) {
    case 0:
        text->SetTargetDevice(nullptr, 1);
        break;
    case 1:
        text->SetTargetDevice(nullptr, 0);
        break;
    case 2: {
        if (!printer || !printer->isValid())
            return;
        // Measured as printing measures it, so both come to the same width.
        const int width = PrintJob::printArea(PrintJob::paperTwips(*printer), QPoint(),
                                              {PrintMargin, PrintMargin, PrintMargin, PrintMargin})
                              .width();
        // Paper no wider than its two margins leaves the wrap mode as it was. Paper 12240 twips
        // wide gives 12240 - 2 * 720 = 10800.
        if (width <= 0)
            return;
        text->SetTargetDevice(printer, width);
        break;
    }
    default:
        break;
    }
}

namespace {

// Progress of a job, shown once it has run for half a second; its Cancel ends the job.
class PrintProgress
{
public:
    explicit PrintProgress(QWidget *parent) : m_parent(parent) { m_clock.start(); }

    // Returns false to end the job. Until half a second has passed there is no dialog, and the
    // answer is true.
    bool operator()(int pages, int estimate)
    {
        if (!m_dialog && m_clock.elapsed() >= 500) {
            m_dialog = new QProgressDialog(m_parent);
            m_dialog->setObjectName(QStringLiteral("dlgPrintProgress"));
            m_dialog->setWindowTitle(QCoreApplication::translate("modApi", "Quillora - Print"));
            m_dialog->setWindowModality(Qt::WindowModal);
            // Reaching the maximum would otherwise reset and hide the dialog, though the estimate
            // may be too low and pages still to come.
            m_dialog->setAutoReset(false);
            m_dialog->setAutoClose(false);
            m_dialog->setMinimumDuration(0);
            m_dialog->show();
        }
        if (!m_dialog)
            return true;
        // Keeps the value within the range when the estimate falls short: page 12 of about 10 sets
        // the maximum to 12.
        m_dialog->setMaximum(std::max(estimate, pages));
        m_dialog->setValue(pages);
        m_dialog->setLabelText(
            QCoreApplication::translate("modApi", "Printing page %1 of about %2").arg(pages).arg(estimate));
        // The job runs on the user interface's thread, so repaints and the click on Cancel get
        // their turn here, before the dialog is asked.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

    ~PrintProgress() { delete m_dialog; }
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

private:
    QWidget *m_parent;
    QProgressDialog *m_dialog = nullptr;
    QElapsedTimer m_clock;
};

} // namespace

bool PrintRTF(RichTextBox *text, QPrinter *printer, int leftMargin, int topMargin, int rightMargin, int bottomMargin)
{
    QWidget *parent = text ? text->window() : nullptr;
    bool printed = false;
    // The checks sit inside the reported block, so a missing text or printer takes the same route
    // as a failure while printing, and printed stays false.
    RunReported(parent, QStringLiteral("modAPI\\PrintRTF"), [&] {
        if (!text)
            throw AppError(AppError::InvalidArgument);
        if (!printer || !printer->isValid())
            throw AppError(AppError::PrinterError, QCoreApplication::translate("modApi", "No printer is installed."));
        PrintJob job(*text, *printer, {leftMargin, topMargin, rightMargin, bottomMargin});
        PrintProgress progress(parent);
        // PrintProgress cannot be copied, so the job gets a lambda that refers to it.
        printed = job.run([&progress](int pages, int estimate) { return progress(pages, estimate); });
    });
    return printed;
}

} // namespace modApi
