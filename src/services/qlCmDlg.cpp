/*
 * Wraps Qt's file, font, colour, page setup and printer dialogs in one object whose properties set
 * the dialogs up and whose results are read back after a Show call. Each Show method first takes
 * an answer from a queue shared by all instances and opens a real dialog only if the queue is
 * empty. Both routes end in the same helpers: setFiles(), applyFont() or applyPrinterChoice() on
 * acceptance, cancelled() otherwise. Whether cancelling throws or returns quietly depends on the
 * CancelError property, so callers must also look at the accepted state. Results of an earlier
 * file choice survive a cancelled one.
 */
#include "qlCmDlg.h"

#include "AppError.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace {

// The classic buffers: 260 characters for one file, 9,999 for a multiple selection.
constexpr int kSingleBuffer = 260;
// These limits are applied to the default file name, not to the paths the user picks.
constexpr int kMultiBuffer = 9999;

// A static inside the function is created at the first call, so the queue is ready even if used
// while other statics are being initialised.
std::deque<qlCmDlg::Answer> &answerQueue()
{
    static std::deque<qlCmDlg::Answer> queue;
    return queue;
}

// No value means that nothing is queued and the real dialog has to be shown; a queued refusal is a
// value with accepted false.
std::optional<qlCmDlg::Answer> takeAnswer()
{
    auto &queue = answerQueue();
    if (queue.empty())
        return std::nullopt;
    qlCmDlg::Answer answer = queue.front();
    queue.pop_front();
    return answer;
}

// Qt's widget dialogs everywhere: the same dialog on every desktop, and one that keeps a multiple
// selection in the order the user gave it.
template<typename Dialog>
void useOwnDialog(Dialog &dlg)
{
    dlg.setOption(Dialog::DontUseNativeDialog, true);
}

} // namespace

// The host is both the QObject parent, which deletes this object, and the parent widget of the
// dialogs.
qlCmDlg::qlCmDlg(QWidget *host) : QObject(host), m_host(host)
{
    setObjectName(QStringLiteral("CmDlg"));
}

qlCmDlg::~qlCmDlg() = default;

// Like the setters below, signals on every call, even when the value stays the same, so a directly
// connected handler must not set the same property again.
void qlCmDlg::setCancelError(bool value)
{
    m_cancelError = value;
    Q_EMIT PropertyChanged(QStringLiteral("CancelError"));
}

void qlCmDlg::setMultiSelect(bool value)
{
    m_multiSelect = value;
    Q_EMIT PropertyChanged(QStringLiteral("MultiSelect"));
}

void qlCmDlg::setDefaultFilename(const QString &value)
{
    m_defaultFilename = value;
    Q_EMIT PropertyChanged(QStringLiteral("DefaultFilename"));
}

void qlCmDlg::setDialogTitle(const QString &value)
{
    m_dialogTitle = value;
    Q_EMIT PropertyChanged(QStringLiteral("DialogTitle"));
}

void qlCmDlg::setInitialDir(const QString &value)
{
    m_initialDir = value;
    Q_EMIT PropertyChanged(QStringLiteral("InitialDir"));
}

void qlCmDlg::setFilter(const QString &value)
{
    m_filter = value;
    Q_EMIT PropertyChanged(QStringLiteral("Filter"));
}

void qlCmDlg::setFilterIndex(qint16 value)
{
    m_filterIndex = value;
    Q_EMIT PropertyChanged(QStringLiteral("FilterIndex"));
}

// Saves just the values that differ from their defaults. ReadProperties() fills in the same
// defaults for missing keys, so a default changed in one must be changed in the other, FilterIndex
// 1 included.
QVariantMap qlCmDlg::WriteProperties() const
{
    QVariantMap saved;
    if (m_cancelError)
        saved.insert(QStringLiteral("CancelError"), true);
    if (!m_defaultFilename.isEmpty())
        saved.insert(QStringLiteral("DefaultFilename"), m_defaultFilename);
    if (!m_dialogTitle.isEmpty())
        saved.insert(QStringLiteral("DialogTitle"), m_dialogTitle);
    if (!m_initialDir.isEmpty())
        saved.insert(QStringLiteral("InitialDir"), m_initialDir);
    if (!m_filter.isEmpty())
        saved.insert(QStringLiteral("Filter"), m_filter);
    if (m_filterIndex != 1)
        saved.insert(QStringLiteral("FilterIndex"), int(m_filterIndex));
    if (m_multiSelect)
        saved.insert(QStringLiteral("MultiSelect"), true);
    return saved;
}

// Replaces all seven properties, so an empty map resets them to their defaults. The fields are
// assigned directly and PropertyChanged is not emitted.
void qlCmDlg::ReadProperties(const QVariantMap &saved)
{
    m_cancelError = saved.value(QStringLiteral("CancelError"), false).toBool();
    m_defaultFilename = saved.value(QStringLiteral("DefaultFilename")).toString();
    m_dialogTitle = saved.value(QStringLiteral("DialogTitle")).toString();
    m_initialDir = saved.value(QStringLiteral("InitialDir")).toString();
    m_filter = saved.value(QStringLiteral("Filter")).toString();
    m_filterIndex = qint16(saved.value(QStringLiteral("FilterIndex"), 1).toInt());
    m_multiSelect = saved.value(QStringLiteral("MultiSelect"), false).toBool();
}

// Counts from 1. Until a file choice has succeeded it raises error 91; after that an index outside
// 1 to the number of files raises InvalidArgument.
QString qlCmDlg::cFileName(int index) const
{
    if (!m_haveFiles)
        throw AppError(91, QCoreApplication::translate("AppError", "Object variable or With block variable not set"));
    if (index < 1 || index > m_fileNames.size())
        throw AppError(AppError::InvalidArgument);
    return m_fileNames.at(index - 1);
}

// Follows the rules of cFileName(), and the same index refers to the same file, since setFiles()
// fills both lists in step.
QString qlCmDlg::cFileTitle(int index) const
{
    if (!m_haveFiles)
        throw AppError(91, QCoreApplication::translate("AppError", "Object variable or With block variable not set"));
    if (index < 1 || index > m_fileTitles.size())
        throw AppError(AppError::InvalidArgument);
    return m_fileTitles.at(index - 1);
}

// Turns pairs of description and patterns into Qt's form. "Text|*.txt;*.log|All|*.*|" splits into
// five items, loses the empty last one and gives "Text (*.txt *.log)" and "All (*)". An empty
// filter gives an empty list.
QStringList qlCmDlg::qtNameFilters(const QString &filter)
{
    QStringList items = filter.split(QLatin1Char('|'));
    // Every item ends with "|", so a complete list splits into one empty item more; it may be missing.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    QStringList result;
    // Steps by pairs; a description left at the end without its patterns is dropped.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : items.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // "*.*" means every file, also one whose name has no dot.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // The dialog shows the description alone (HideNameFilterDetails) and filters by the last
        // bracketed group, which is ours.
        result << items.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

// Answers are used up in the order queued, one for each Show call that reaches the queue,
// whichever dialog it is for. A default file name that is too long throws before that and leaves
// the answer queued.
void qlCmDlg::queueAnswer(const Answer &answer)
{
    answerQueue().push_back(answer);
}

void qlCmDlg::clearAnswers()
{
    answerQueue().clear();
}

int qlCmDlg::queuedAnswers()
{
    return int(answerQueue().size());
}

// Either throws or returns normally, so a caller has to leave its Show method straight after it.
// Files, font values and the printer keep what they held.
void qlCmDlg::cancelled()
{
    m_lastAccepted = false;
    if (m_cancelError)
        throw AppError(AppError::CancelSelected);
}

// A name of exactly the buffer's length passes: with 260, a name of 261 characters is the first
// refused.
void qlCmDlg::checkDefaultFilename(int bufferLength) const
{
    if (m_defaultFilename.size() > bufferLength)
        throw AppError(AppError::InvalidArgument);
}

// Skips empty paths, building both lists together so that their indexes match. If nothing remains,
// the previous choice stays in place.
void qlCmDlg::setFiles(const QStringList &paths)
{
    QStringList names;
    QStringList titles;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        names << path;
        titles << QFileInfo(path).fileName();
    }
    if (names.isEmpty())
        return;
    m_fileNames = names;
    m_fileTitles = titles;
    m_haveFiles = true;
}

namespace {

void configureFileDialog(QFileDialog &dlg, const QString &title, const QString &filter, int filterIndex,
                         const QString &initialDir, const QString &defaultName)
{
    useOwnDialog(dlg);
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setWindowTitle(title);
    const QStringList filters = qlCmDlg::qtNameFilters(filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // The index counts from 1: with two filters, 2 selects filters.at(1), while 0 or 3 leaves
        // the dialog's own selection.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dlg.selectNameFilter(filters.at(filterIndex - 1));
    }
    // The directory goes first, because selectFile() with an absolute path moves the dialog to
    // that file's folder, and a later setDirectory() would undo this.
    if (!initialDir.isEmpty())
        dlg.setDirectory(initialDir);
    if (!defaultName.isEmpty())
        dlg.selectFile(defaultName);
}

// The extension that a save dialog's filter gives a name typed without one: "rtf" for "... (*.rtf)"; none
// for a filter of every file or of several patterns.
QString filterExtension(const QString &nameFilter)
{
    // Searches from the end, since a description may hold brackets of its own: "Text (plain)
    // (*.txt)" must yield "*.txt".
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QStringList patterns = nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns.first().startsWith(QLatin1String("*.")))
        return QString();
    // Drops the leading "*." and keeps the rest whole, so "*.tar.gz" gives "tar.gz". A remainder
    // with a wildcard, such as "rt?", cannot be added to a name and gives none.
    const QString extension = patterns.first().mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?'))
        || extension.contains(QLatin1Char('[')))
        return QString();
    return extension;
}

} // namespace

void qlCmDlg::ShowOpen()
{
    // Comes before the queue is read, so a name that is too long fails the same way with a queued
    // answer as with a real dialog.
    checkDefaultFilename(m_multiSelect ? kMultiBuffer : kSingleBuffer);
    if (std::optional<Answer> answer = takeAnswer()) {
        if (!answer->accepted || answer->files.isEmpty())
            return cancelled();
        // A queued answer may list several files; without MultiSelect just the first is kept, as
        // the dialog's single-file mode would allow.
        setFiles(m_multiSelect ? answer->files : answer->files.mid(0, 1));
        m_lastAccepted = true;
        return;
    }
    QFileDialog dlg(m_host);
    dlg.setObjectName(QStringLiteral("dlgOpen"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(m_multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    configureFileDialog(dlg, m_dialogTitle, m_filter, m_filterIndex, m_initialDir, m_defaultFilename);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return cancelled();
    setFiles(dlg.selectedFiles());
    m_lastAccepted = true;
}

void qlCmDlg::ShowSave()
{
    checkDefaultFilename(kSingleBuffer);
    if (std::optional<Answer> answer = takeAnswer()) {
        if (!answer->accepted || answer->files.isEmpty())
            return cancelled();
        setFiles(answer->files.mid(0, 1));
        m_lastAccepted = true;
        return;
    }
    QFileDialog dlg(m_host);
    dlg.setObjectName(QStringLiteral("dlgSave"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the chosen filter's, before the dialog asks about
    // overwriting; "All Files" adds none. Overwriting asks first.
    configureFileDialog(dlg, m_dialogTitle, m_filter, m_filterIndex, m_initialDir, m_defaultFilename);
    // Has to follow configureFileDialog(), which selects the filter that is read here.
    dlg.setDefaultSuffix(filterExtension(dlg.selectedNameFilter()));
    // Setting the suffix once covers only the starting filter; this keeps it in step when the user
    // picks another. The captured reference is valid because the connection ends with the dialog.
    connect(&dlg, &QFileDialog::filterSelected, &dlg,
            [&dlg](const QString &nameFilter) { dlg.setDefaultSuffix(filterExtension(nameFilter)); });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return cancelled();
    setFiles(dlg.selectedFiles().mid(0, 1));
    m_lastAccepted = true;
}

void qlCmDlg::applyFont(const QFont &font)
{
    m_lastAccepted = true;
    FontName = font.family();
    // Tenths of a point, then whole points with halves going to the even neighbour (10.5 -> 10).
    const double tenths = std::round(font.pointSizeF() * 10.0);
    // Rounding twice can differ from rounding once: 11.46 becomes 115 tenths, then 11.5, then 12,
    // where rounding directly would give 11.
    double points = std::nearbyint(tenths / 10.0);
    // The dialog offers sizes from 10 to 72 points only.
    points = std::clamp(points, 10.0, 72.0);
    // The clamp turns 8 into 10 and 96 into 72, so the value fits a qint16. A font sized in pixels
    // reports -1 points and therefore ends up as 10.
    FontSize = qint16(points);
    // The font dialog has no colour choice; its colour is black.
    FontColor = 0;
    FontBold = false;
    FontItalic = false;
    FontUnderline = false;
    FontStrikeThru = false;
    // Compares with the one weight Bold, so DemiBold or Black leaves FontBold false.
    FontBold = font.weight() == QFont::Bold;
    FontItalic = font.italic();
    FontUnderline = font.underline();
    FontStrikeThru = font.strikeOut();
}

// Gives the font the style name of its family's plainest upright face, so that the font dialog has
// a listed style to start on.
QFont qlCmDlg::withRegularStyle(QFont font)
{
    const QString family = font.family();
    QString best;
    int bestDistance = 0;
    // Upright, the weight nearest normal, and of those the shortest name: "Book" before "Condensed".
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 10);
        // Italic and oblique faces are passed over whatever their weight.
        if (face.style() != QFont::StyleNormal)
            continue;
        const int distance = std::abs(face.weight() - int(QFont::Normal));
        // The first upright face is taken as it comes, and later ones must beat it. Weights 300,
        // 400 and 500 lie 100, 0 and 100 from normal, so 400 wins; equal distances go to the
        // shorter name, and equal lengths to the face listed first.
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    // A family without an upright face leaves the font as it was passed in.
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

void qlCmDlg::ShowFont()
{
    if (std::optional<Answer> answer = takeAnswer()) {
        // An accepted answer that carries no font counts as cancelled, since there is nothing to
        // apply.
        if (!answer->accepted || !answer->font)
            return cancelled();
        applyFont(*answer->font);
        return;
    }
    // The dialog always opens on Arial, whatever the properties hold; where Arial is not installed, on the
    // face the system puts in its place, since the dialog lists only installed faces and would otherwise
    // open on a generic name that no document can name.
    QFont start(QStringLiteral("Arial"));
    start.setPointSize(10);
    start.setWeight(QFont::Normal);
    // QFontInfo reports the family really used for the request, which is Arial itself where it is
    // installed.
    start.setFamily(QFontInfo(start).family());
    QFontDialog dlg(withRegularStyle(start), m_host);
    dlg.setObjectName(QStringLiteral("dlgFont"));
    useOwnDialog(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return cancelled();
    applyFont(dlg.selectedFont());
}

std::optional<quint32> qlCmDlg::ShowColor()
{
    // Packs red into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023.
    auto bgr = [](const QColor &c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; };
    if (std::optional<Answer> answer = takeAnswer()) {
        if (!answer->accepted) {
            // Throws when CancelError is set, so the empty result is returned only when it is not.
            cancelled();
            return std::nullopt;
        }
        m_lastAccepted = true;
        // The queued colour is returned as it stands, without passing through bgr().
        return answer->color;
    }
    // QColorDialog keeps its custom colours for the whole application, so without this reset those
    // from an earlier use would show up again.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QColorDialog dlg(Qt::black, m_host);
    dlg.setObjectName(QStringLiteral("dlgColor"));
    useOwnDialog(dlg);
    if (dlg.exec() != QDialog::Accepted) {
        cancelled();
        return std::nullopt;
    }
    m_lastAccepted = true;
    return bgr(dlg.selectedColor());
}

void qlCmDlg::ShowPageSetup()
{
    if (std::optional<Answer> answer = takeAnswer()) {
        if (!answer->accepted)
            return cancelled();
        m_lastAccepted = true;
        return;
    }
    // A scratch printer: nothing chosen here is kept.
    QPrinter scratch(QPrinter::HighResolution);
    // Only the current printer's name is carried over; with no printer, or one without a name, the
    // dialog starts on the scratch printer's own device.
    if (QPrinter *current = printer(); current && !current->printerName().isEmpty())
        scratch.setPrinterName(current->printerName());
    QPageSetupDialog dlg(&scratch, m_host);
    dlg.setObjectName(QStringLiteral("dlgPageSetup"));
    if (dlg.exec() != QDialog::Accepted)
        return cancelled();
    m_lastAccepted = true;
}

// Looks for the default printer once, at the first call, and remembers the attempt even if it
// found none. The result is then null until applyPrinterChoice() creates a printer. This object
// keeps ownership, so callers must not delete it.
QPrinter *qlCmDlg::printer()
{
    if (!m_printerLooked) {
        m_printerLooked = true;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull())
            m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return m_printer.get();
}

void qlCmDlg::applyPrinterChoice(QPrinter &chosen)
{
    m_lastAccepted = true;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The held printer is changed in place rather than replaced, so a pointer obtained earlier
    // from printer() stays valid and sees the new choice.
    QPrinter &current = *m_printer;
    // The chosen device becomes current: a system printer by name, or a PDF file.
    if (chosen.outputFormat() == QPrinter::PdfFormat || chosen.printerName().isEmpty()) {
        current.setPrinterName(QString());
        current.setOutputFormat(QPrinter::PdfFormat);
        current.setOutputFileName(chosen.outputFileName());
    } else if (chosen.printerName() != current.printerName() || current.outputFormat() != QPrinter::NativeFormat) {
        // Clears the file name first, since one left from a PDF choice would keep sending output
        // to a file. The branch is skipped when the same system printer is already current.
        current.setOutputFileName(QString());
        current.setOutputFormat(QPrinter::NativeFormat);
        current.setPrinterName(chosen.printerName());
    }
    // Then its settings, each one skipped when the printer refuses it.
    if (current.supportsMultipleCopies() || chosen.copyCount() == 1)
        current.setCopyCount(chosen.copyCount());
    current.setDuplex(chosen.duplex());
    current.setPageOrientation(chosen.pageLayout().orientation());
    current.setPageSize(chosen.pageLayout().pageSize());
    if (chosen.resolution() > 0)
        current.setResolution(chosen.resolution());
    current.setColorMode(chosen.colorMode());
    current.setPaperSource(chosen.paperSource());
}

void qlCmDlg::ShowPrinter()
{
    // The dialog works on a separate QPrinter, so cancelling leaves the current printer untouched.
    QPrinter *current = printer();
    // The dialog starts from the current printer's device and settings; without a printer, on a PDF file.
    QPrinter chosen(QPrinter::HighResolution);
    if (current) {
        // A current printer without a name, or set to PDF, is carried over as a PDF file together
        // with its file name.
        if (current->outputFormat() == QPrinter::NativeFormat && !current->printerName().isEmpty()) {
            chosen.setPrinterName(current->printerName());
        } else {
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(current->outputFileName());
        }
        chosen.setPageOrientation(current->pageLayout().orientation());
        chosen.setPageSize(current->pageLayout().pageSize());
        chosen.setDuplex(current->duplex());
    } else {
        chosen.setOutputFormat(QPrinter::PdfFormat);
    }

    // The answer is taken after the current settings were copied, so one that names just a printer
    // keeps the current orientation, page size and duplex mode.
    if (std::optional<Answer> answer = takeAnswer()) {
        if (!answer->accepted)
            return cancelled();
        // An empty printer name in the answer stands for printing to a PDF file.
        if (answer->printerName.isEmpty()) {
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(answer->outputFileName);
        } else {
            chosen.setPrinterName(answer->printerName);
        }
        applyPrinterChoice(chosen);
        return;
    }
    QPrintDialog dlg(&chosen, m_host);
    dlg.setObjectName(QStringLiteral("dlgPrinter"));
    // The dialog only chooses the printer; nothing is printed when it closes, so its button says OK.
    if (auto *buttons = dlg.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("qlCmDlg", "OK"));
    if (dlg.exec() != QDialog::Accepted)
        return cancelled();
    applyPrinterChoice(chosen);
}
