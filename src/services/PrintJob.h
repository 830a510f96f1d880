#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QPrinter;
class RichTextBox;

// One print job of a rich text control on a printer: the pages laid out by the control's range formatting
// into the area the margins leave, one after the other, until the whole text is out.
//
// A PDF file is written under a temporary name beside the target and renamed over it once the job is
// complete, so a cancelled or failed job leaves no half-written file under the target's name. A printer
// job that is cancelled is aborted, so nothing is printed. Failures are thrown as AppError.
class PrintJob
{
public:
    struct Margins
    {
        int left = 0; // twips from the paper's edges
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Called after each page with the pages done and an estimate of the whole; returning false cancels.
    using Progress = std::function<bool(int pages, int estimate)>;

    PrintJob(RichTextBox &text, QPrinter &printer, const Margins &margins);

    // The print area in twips relative to the printable area, whose top-left corner lies offset twips
    // from the paper's; paper is the whole sheet in twips.
    static QRect printArea(const QSize &paper, const QPoint &offset, const Margins &margins);

    // The printer's whole sheet in twips, and where its printable area starts on it.
    static QSize paperTwips(const QPrinter &printer);
    static QPoint offsetTwips(const QPrinter &printer);

    // Prints every page; returns false when cancelled through progress.
    bool run(const Progress &progress = {});
    int pages() const { return m_pages; }

private:
    bool printPages(const Progress &progress);

    RichTextBox &m_text;
    QPrinter &m_printer;
    Margins m_margins;
    int m_pages = 0;
};
