#pragma once

#include <QDialog>

enum class MsgAnswer { Ok, Yes, No, Cancel };

class QLabel;
class QPushButton;

// The editor's own message box: an icon, the text, and either OK alone or Yes, No and Cancel in one
// column. It has no working close button and no Escape: it is left through one of its buttons, whose
// answer it keeps.
class frmMsgBox : public QDialog
{
    Q_OBJECT

public:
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
    void leave(MsgAnswer answer);

    MsgAnswer m_answer = MsgAnswer::Ok;
    bool m_leaving = false;
};

// Shows the box modally over parent and returns the button that left it. helpIcon non-zero shows the help
// icon, zero the critical icon; okOnly -1 shows OK alone, any other value Yes, No and Cancel.
MsgAnswer ShowMessageBox(QWidget *parent, const QString &text, const QString &title, int helpIcon, int okOnly);
// The same box with the help icon and only Yes and No; the answer is one of the two (Cancel if the parent
// went away meanwhile).
MsgAnswer AskYesNo(QWidget *parent, const QString &text, const QString &title);
