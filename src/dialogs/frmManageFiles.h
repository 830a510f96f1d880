#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class qlCmDlg;

// The Manage Files window: copy, rename and delete a file by name. It opens collapsed (the file name and
// the row of buttons); "Copy ->" and "Rename ->" open the From and To boxes with the matching action
// button, and the same buttons, then reading "<-", collapse it again.
class frmManageFiles : public QDialog
{
    Q_OBJECT

public:
    // owner: the main window it is centred over and owned by; dialogs: the common dialog component that
    // Browse uses.
    frmManageFiles(QWidget *owner, qlCmDlg &dialogs);

    QLabel *lblFileName;
    QLineEdit *txtFileName;
    QPushButton *cmdDCopy;
    QPushButton *cmdDRename;
    QPushButton *cmdDelete;
    QPushButton *cmdBrowse;
    QPushButton *cmdClose;
    QLabel *lblFrom;
    QLineEdit *txtFrom;
    QLabel *lblTo;
    QLineEdit *txtTo;
    QPushButton *cmdCopy;
    QPushButton *cmdRename;

    // Whether the From and To rows show.
    bool isExpanded() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cmdDCopy_Click();
    void cmdDRename_Click();
    void cmdDelete_Click();
    void cmdBrowse_Click();
    void expand(bool copy);
    void collapse();
    void copyNameToFrom();

    qlCmDlg &m_dialogs;
    bool m_centred = false;
};
