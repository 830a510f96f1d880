#pragma once

#include <QDialog>

class DocumentSource;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Go To, modeless over the main window: sends the active document's caret to the start of a line
// (numbered from 1 as the status bar numbers them), to the start or to the end of the text, and
// closes. Closing it destroys it.
class frmGoTo : public QDialog
{
    Q_OBJECT

public:
    frmGoTo(QWidget *owner, DocumentSource &documents);

    QGroupBox *fraGoTo;
    QRadioButton *GotoLine;
    QRadioButton *GotoStart;
    QRadioButton *GoToEnd;
    QLineEdit *txtGo;
    QLabel *lblGo;
    QPushButton *cmdGo;
    QPushButton *cmdClose;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EnableGo();
    void optionClicked();
    void cmdGo_Click();
    void go();

    DocumentSource &m_documents;
    bool m_placed = false;
};
