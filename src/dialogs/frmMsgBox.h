#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class frmMDI;

enum class MsgAnswer { Ok, Yes, No, Cancel };

// The editor's own message box: an icon, the text, and either OK alone or Yes, No and Cancel in one
// column. It has no working close button and no Escape: it is left through one of its buttons, which
// is its answer.
class frmMsgBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMsgBox(QWidget *owner);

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
    void leave(MsgAnswer answer);

    MsgAnswer m_answer = MsgAnswer::Ok;
    bool m_leaving = false;
};

// Shows the box modally over parent and returns the button that closed it. helpIcon non-zero shows the
// help icon, zero the critical icon; okOnly -1 shows OK alone, any other value Yes, No and Cancel.
MsgAnswer ShowMessageBox(QWidget *parent, const QString &text, const QString &title, int helpIcon, int okOnly);
// The same over the main window, leaving the answer in its bYes, bNo and bCancel.
void ShowMessageBox(frmMDI &owner, const QString &text, const QString &title, int helpIcon, int okOnly);
