#pragma once

#include <QDialog>
#include <array>

class DocumentSource;
class QCheckBox;
class QLabel;
class QPushButton;

// Document Properties: a snapshot, taken when the dialog opens, of the active document's file (name,
// folder, size, times, attributes) and of its text (words, lines, characters).
class frmDocInfo : public QDialog
{
    Q_OBJECT

public:
    // lineCount is the text of the status bar's line-count panel, shown as it stands.
    frmDocInfo(QWidget *parent, const DocumentSource &documents, const QString &lineCount);

    // The document's caption: its file's full path, or "Document N" for one never saved.
    QString dFileName;

    // Fills every label and box; failures are reported under "frmDocInfo\GetFileInfo".
    void GetFileInfo();

    QLabel *Picture1;
    QLabel *lblName;
    QLabel *lblLocation;
    QLabel *lblSize;
    std::array<QLabel *, 3> lblDate{};      // created, modified, accessed
    std::array<QCheckBox *, 5> chkAttrib{}; // 1 Hidden, 2 System, 3 Read Only, 4 Archive; 0 unused
    QLabel *lblWordCount;
    QLabel *lblNLines;
    QLabel *lblChr;
    QPushButton *cmdClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const DocumentSource &m_documents;
    QString m_lineCount;
};
