#pragma once

#include <QDialog>

class DocumentSource;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class RichTextBox;

// Find and replace, modeless over the main window; every button acts on the document that is active
// when it is clicked. All of its state lives in its controls: the search position in the caption of
// the Find button ("&Find" searches from the top, "&Find Next" on from the selection), the mode in the
// caption of the Replace button ("&Replace..." in find mode, "&Replace" in replace mode). Closing it
// destroys it.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog in find mode, with the active document's selected text as the search text and
    // the only entry of its list.
    frmFind(QWidget *owner, DocumentSource &documents);

    // Replace mode: Replace moves up to the upper slot and the replace controls appear. There is no
    // way back to find mode while the dialog is loaded.
    void ShowReplaceMode();
    bool isReplaceMode() const;

    // The Find Next menu command: searches on from the active document's selection with the dialog's
    // text and options, whether the dialog is shown or only loaded.
    void FindNextCommand();

    QLabel *lblFind;
    QComboBox *cboFind;
    QLabel *lblReplace;
    QComboBox *cboReplace;
    QPushButton *cmdFind;
    QPushButton *cmdCancel;
    QPushButton *cmdReplace;
    QPushButton *cmdReplaceAll;
    QPushButton *cmdHelp;
    QGroupBox *fraOptions;
    QCheckBox *chkWholeWord;
    QCheckBox *chkMatchCase;
    QCheckBox *chkNoHighlight;

Q_SIGNALS:
    // Whether the Find Next menu command can run, after every search that decides it.
    void findNextEnabled(bool enabled);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int searchOptions() const;
    // The active document's text; throws AppError when no document is open.
    RichTextBox *activeText() const;
    // Message boxes go over the dialog, or over the main window while the dialog is hidden.
    QWidget *messageParent();
    void textNotFound(const QString &title);
    void giveFocus(RichTextBox *text);
    void backToFirstSearch(bool disableReplace);

    void cmdFind_Click();
    void cmdReplace_Click();
    void cmdReplaceAll_Click();

    DocumentSource &m_documents;
    QGridLayout *m_buttons;
    bool m_placed = false;
};
