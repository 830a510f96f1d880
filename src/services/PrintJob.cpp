/*
 * Prints a rich text control's text page by page with a QPainter opened on the printer. run()
 * sends PDF output through a PdfTarget, which redirects the printer to a temporary file around
 * printPages(); other output goes to printPages() directly. The sheet and its printable area come
 * from the printer in device pixels, become twips to take the margins off, and go back to pixels
 * for drawing. What FormatRange() returns for one page is where the next one starts.
 */
#include "PrintJob.h"

#include "AppError.h"
#include "RichTextBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file that a PDF job writes, renamed over the target when the job is complete and removed
// otherwise. The printer writes under the temporary name meanwhile and gets the target's name back after.
class PdfTarget
{
public:
    // The printer's file name is changed last: a constructor that throws runs no destructor, so
    // nothing would set the name back after a failure further up.
    PdfTarget(QPrinter &printer) : m_printer(printer), m_target(printer.outputFileName())
    {
        if (m_target.isEmpty())
            throw AppError(AppError::BadFileName,
                           QCoreApplication::translate("PrintJob", "No file to print to was chosen."));
        const QFileInfo target(m_target);
        // Failures name the PDF file.
        if (!target.dir().exists())
            throw AppError(AppError::PathNotFound).aboutFile(m_target);
        if (target.isDir())
            throw AppError(AppError::PathFileAccess).aboutFile(m_target);
        // A short name, so that a target name of 255 bytes still prints.
        QByteArray name = QFile::encodeName(target.dir().filePath(QStringLiteral(".quillora-print-XXXXXX")));
        // mkstemp() creates the file and writes its real name over the Xs in place. It lies in the
        // target's directory, so the later rename need not cross file systems.
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            throw AppError::fromErrno(errno).aboutFile(m_target);
        // The permissions a new file gets, or those of the file it replaces.
        struct stat st;
        // mkstemp() gives access to the owner alone, so the mode is set by hand: with a umask of
        // 022 a new file gets 0666 & ~022 = 0644.
        mode_t mode;
        if (::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        ::close(fd);
        m_temporary = QFile::decodeName(name);
        m_printer.setOutputFileName(m_temporary);
    }
    ~PdfTarget()
    {
        m_printer.setOutputFileName(m_target);
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
    }
    PdfTarget(const PdfTarget &) = delete;
    PdfTarget &operator=(const PdfTarget &) = delete;

    // A job whose writes failed part way (a full disk) leaves a file without the PDF trailer: it never
    // replaces the target.
    void commit()
    {
        const QByteArray path = QFile::encodeName(m_temporary);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw AppError::fromErrno(errno).aboutFile(m_target);
        // At most the last 32 bytes are read: a file of 1000 bytes from 968, one of 20 from 0. An
        // empty file or a failed lseek() leaves n at 0 and so does not count as whole.
        char tail[32] = {};
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const off_t from = size > off_t(sizeof tail) ? size - off_t(sizeof tail) : 0;
        const ssize_t n = size > 0 ? ::pread(fd, tail, size_t(size - from), from) : 0;
        const bool whole = n > 0 && QByteArrayView(tail, n).contains("%%EOF");
        // Flushed before the rename, so that the target's name is not given to data still on its
        // way to the disk.
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!whole || !synced)
            throw AppError(AppError::DeviceIO).aboutFile(m_target);
        if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw AppError::fromErrno(errno).aboutFile(m_target);
        // Leaves the destructor nothing to remove.
        m_temporary.clear();
    }

private:
    QPrinter &m_printer;
    QString m_target;
    QString m_temporary;
};

int toTwips(double pixels, int dpi)
{
    // 1440 twips make an inch: 300 pixels at 600 dpi are 720 twips.
    return int(std::lround(pixels * 1440.0 / dpi));
}

double toPixels(int twips, int dpi)
{
    return twips * double(dpi) / 1440.0;
}

} // namespace

PrintJob::PrintJob(RichTextBox &text, QPrinter &printer, const Margins &margins)
    : m_text(text), m_printer(printer), m_margins(margins)
{
}

QRect PrintJob::printArea(const QSize &paper, const QPoint &offset, const Margins &margins)
{
    const int left = margins.left - offset.x();
    const int top = margins.top - offset.y();
    const int right = (paper.width() - margins.right) - offset.x();
    const int bottom = (paper.height() - margins.bottom) - offset.y();
    // QRect counts its bottom-right corner as inside, hence the - 1. Paper 11906 wide with side
    // margins of 1440 and an offset of 240 gives left 1200 and right 10226, so a width of 9026,
    // which is 11906 - 2880.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize PrintJob::paperTwips(const QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    return QSize(toTwips(paper.width(), printer.logicalDpiX()), toTwips(paper.height(), printer.logicalDpiY()));
}

QPoint PrintJob::offsetTwips(const QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    return QPoint(toTwips(printable.left() - paper.left(), printer.logicalDpiX()),
                  toTwips(printable.top() - paper.top(), printer.logicalDpiY()));
}

bool PrintJob::run(const Progress &progress)
{
    m_pages = 0;
    if (m_printer.outputFormat() != QPrinter::PdfFormat)
        return printPages(progress);
    PdfTarget target(m_printer);
    if (!printPages(progress))
        return false;
    // printPages() has ended the painter by now, so the printer is done with the file and its end
    // can be checked.
    target.commit();
    return true;
}

bool PrintJob::printPages(const Progress &progress)
{
    QPainter painter;
    if (!painter.begin(&m_printer))
        throw AppError(AppError::PrinterError);
    // The painter's origin is the printable area's corner; the margins count from the paper's edges.
    const int dpiX = m_printer.logicalDpiX();
    const int dpiY = m_printer.logicalDpiY();
    const QRect area = printArea(paperTwips(m_printer), offsetTwips(m_printer), m_margins);
    if (area.width() <= 0 || area.height() <= 0) {
        m_printer.abort();
        throw AppError(AppError::InvalidPropertyValue,
                       QCoreApplication::translate("PrintJob", "The margins leave no room on the page."));
    }
    const QRectF areaPixels(QPointF(toPixels(area.left(), dpiX), toPixels(area.top(), dpiY)),
                            QSizeF(toPixels(area.width(), dpiX), toPixels(area.height(), dpiY)));

    const int textLength = m_text.TextLength();
    int cpMin = 0;
    bool cancelled = false;
    try {
        while (true) {
            const int next = m_text.FormatRange(&painter, areaPixels, cpMin, -1, true);
            ++m_pages;
            if (next >= textLength)
                break;
            if (next <= cpMin) // never loops on a page that holds nothing
                throw AppError(AppError::PrinterError);
            cpMin = next;
            // The pages so far are scaled up by the share of text they hold: 3 pages for 3000 of
            // 10000 characters estimate 10. cpMin is above 0 here, having just moved forward, and
            // double keeps the product from overflowing.
            if (progress && !progress(m_pages, int(std::ceil(double(m_pages) * textLength / cpMin)))) {
                cancelled = true;
                break;
            }
            if (!m_printer.newPage())
                throw AppError(AppError::PrinterError);
        }
    } catch (...) {
        // Pages already printed stay printed (a PDF file is dropped whole by its target).
        m_text.FormatRange(nullptr, QRectF(), 0, 0, false);
        painter.end();
        throw;
    }
    m_text.FormatRange(nullptr, QRectF(), 0, 0, false);
    if (cancelled) {
        // Aborted before the painter ends, because ending it would complete the job.
        m_printer.abort();
        painter.end();
        return false;
    }
    if (!painter.end() || m_printer.printerState() == QPrinter::Error)
        throw AppError(AppError::PrinterError);
    // The last page leaves the loop before its progress call, so it is reported here; the result
    // is ignored, as nothing is left to cancel.
    if (progress)
        progress(m_pages, m_pages);
    return true;
}
