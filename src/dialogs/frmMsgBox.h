#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class frmMDI;

enum class MsgAnswer { Ok, Yes, No, Cancel };

// The editor's own message box: an icon, the text, and either OK alone or Yes, No and Cancel in one
// column. It has no working close button and no Escape: it is left through one of its buttons, and the
// answer is left in bYes, bNo and bCancel of the main window.
class frmMsgBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMsgBox(frmMDI &owner);
    // A box over any window; the answer is only returned, not left in a main window.
    explicit frmMsgBox(QWidget *parent);

    MsgAnswer answer() const { return m_answer; }

    QLabel *imgHelp;
    QLabel *imgCri;
    QLabel *lblMsg;
    QPushButton *cmdYes;
    QPushButton *cmdNo;
    QPushButton *cmdCancel;
    QPushButton *cmdOk;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void answer(bool frmMDI::*flag, MsgAnswer answer);

    frmMDI *m_owner = nullptr;
    MsgAnswer m_answer = MsgAnswer::Ok;
    bool m_leaving = false;
};

// Shows the box modally over the main window. helpIcon non-zero shows the help icon, zero the critical
// icon; okOnly -1 shows OK alone, any other value Yes, No and Cancel.
void ShowMessageBox(frmMDI &owner, const QString &text, const QString &title, int helpIcon, int okOnly);
// The same box over any window (nullptr: no owner); returns the button pressed.
MsgAnswer ShowMessageBox(QWidget *parent, const QString &text, const QString &title, int helpIcon, int okOnly);
