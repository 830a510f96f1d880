#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class frmMDI;

// The splash window shown while the four start-up steps run; each step's name is painted before the
// step starts.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    frmSplash();

    QLabel *lblVersion;
    QLabel *lblStatus;

    // Shows the splash, runs Loading, unloads the splash and shows the main window, which it creates
    // into mdi at the start of the first step.
    void Startup(std::unique_ptr<frmMDI> &mdi, const QString &commandLine);
    void Loading(std::unique_ptr<frmMDI> &mdi, const QString &commandLine);
    void CStatus(const QString &text);

Q_SIGNALS:
    // After a status text is painted, before its step runs.
    void statusShown(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
