#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// The about box: the version, a mail link to support and the system information program.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent);

    // Starts the first system information program found on PATH; otherwise says that none is available.
    void StartSysInfo();

    // The programs tried, in order, and the first one that PATH holds (empty when none).
    static const QStringList &sysInfoPrograms();
    static QString findSysInfoProgram();
    static QString supportAddress();

    QLabel *lblVersion;
    QPushButton *cmdOK;
    QPushButton *cmdSupport;
    QPushButton *cmdSysInfo;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openSupport();
};
