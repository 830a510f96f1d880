#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// The editor's one gateway to the system dialogs (open, save, font, colour, page set-up, print). A caller
// sets some properties, calls one Show... operation and reads the result back from the component; the
// properties keep whatever the last caller left in them. A cancelled dialog raises AppError 32755 when
// CancelError is true and returns with nothing changed otherwise.
//
// The component also owns the current printer that printing, the WYSIWYG view and the dialogs use.
class qlCmDlg : public QObject
{
    Q_OBJECT

public:
    explicit qlCmDlg(QWidget *host);
    ~qlCmDlg() override;

    // The seven dialog properties; setting one announces it through PropertyChanged.
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool value);
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool value);
    QString DefaultFilename() const { return m_defaultFilename; }
    void setDefaultFilename(const QString &value);
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &value);
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString &value);
    QString Filter() const { return m_filter; }
    void setFilter(const QString &value);
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 value);

    // The seven dialog properties as a host keeps them with its own settings, each under its own name; one
    // at its default is left out, and one missing reads as its default. Restoring announces nothing.
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &saved);

    // Set by an accepted font dialog only.
    QString FontName = QStringLiteral("Arial");
    qint16 FontSize = 10;
    quint32 FontColor = 0; // 0x00BBGGRR
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeThru = false;

    // The files of the last accepted open or save dialog, numbered from 1. Reading an item before any
    // accepted dialog fails with error 91 (no list yet), past either end with error 5.
    int FileCount() const { return int(m_fileNames.size()); }
    QString cFileName(int index) const;
    QString cFileTitle(int index) const;

    // Whether the last Show... was accepted (a cancel with CancelError false returns silently).
    bool lastAccepted() const { return m_lastAccepted; }

    void ShowOpen();
    void ShowSave();
    void ShowFont();
    // The chosen colour as 0x00BBGGRR, or nothing when cancelled.
    std::optional<quint32> ShowColor();
    void ShowPageSetup();
    void ShowPrinter();

    // The current printer: the system default printer on first use, or none when the system has none
    // and Print Setup has not chosen one.
    QPrinter *printer();

    // "Text Files (*.txt)|*.txt|..." as Qt name filters; "*.*" lists every file. The final "|" is optional.
    static QStringList qtNameFilters(const QString &filter);
    // font with the style name of its family's upright face of normal weight ("Regular", "Book",
    // "Roman"...), so that Qt's font dialog opens on that face: without one, the dialog looks for a style
    // called "Normal" or "Regular" and, in a family whose plain face is "Book" (DejaVu Sans, Debian's
    // default), falls back to the first style it lists, which is "Bold".
    static QFont withRegularStyle(QFont font);

    // Test seam: while answers are queued, each Show... takes the next one instead of showing a dialog.
    // The argument checks that run before a dialog shows still run.
    struct Answer
    {
        bool accepted = false;
        QStringList files;                 // open/save: full paths in the dialog's order
        std::optional<QFont> font;         // font dialog
        quint32 color = 0;                 // colour dialog
        QString printerName;               // print dialog: a system printer's name, or empty for a PDF file
        QString outputFileName;            // print dialog: the PDF file
    };
    static void queueAnswer(const Answer &answer);
    static void clearAnswers();
    static int queuedAnswers();

Q_SIGNALS:
    void PropertyChanged(const QString &name);

private:
    void cancelled();
    void checkDefaultFilename(int bufferLength) const;
    void setFiles(const QStringList &paths);
    void applyFont(const QFont &font);
    void applyPrinterChoice(QPrinter &chosen);

    QPointer<QWidget> m_host;
    bool m_cancelError = false;
    bool m_multiSelect = false;
    QString m_defaultFilename;
    QString m_dialogTitle;
    QString m_initialDir;
    QString m_filter;
    qint16 m_filterIndex = 1;
    bool m_lastAccepted = false;
    bool m_haveFiles = false;
    QStringList m_fileNames;
    QStringList m_fileTitles;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerLooked = false;
};
