#include "frmSplash.h"

#include "CommandState.h"
#include "FontLists.h"
#include "GetSettings.h"
#include "RecoveryPrompt.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "modMRU.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {

constexpr QColor kBlue(0, 0, 160);
constexpr int kWidth = 420;
constexpr int kHeight = 250;
// Width of the blue bar at the left edge; the labels are placed to the right of it.
constexpr int kBar = 36;
// Height of the blue strip along the bottom, which carries the status line.
constexpr int kStrip = 26;

// The parent owns the label. There is no layout, so the geometry given here is final and must fit
// the fixed window size.
QLabel *label(QWidget *parent, const QString &text, double points, const QColor &color, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(geometry);
    l->setAccessibleName(text);
    return l;
}

// Runs the event loop for the window system's own events (no input) until the window is on the screen and
// painted, for at most a few seconds. A window is seen only once the window manager has mapped it, which
// takes a round of events; what is painted before that is lost.
void waitUntilShown(QWidget *widget)
{
    QWindow *window = widget->windowHandle();
    if (!window || !widget->isVisible())
        return;
    QElapsedTimer clock;
    clock.start();
    while (!window->isExposed() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (!window->isExposed())
            QThread::msleep(5);
    }
    widget->repaint();
    // Everything drawn has reached the screen before the program goes on without events.
    QGuiApplication::sync();
}

} // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAccessibleName(tr("Quillora is starting"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    const int left = kBar + 8;
    const int w = kWidth - left - 12;
    label(this, tr("Quillora"), 36, kBlue, QRect(left, 18, w, 70))->setObjectName(tr("lblTitle"));
    label(this, tr("by"), 8.25, Qt::black, QRect(left, 92, w, 16));
    label(this, tr("The Quillora developers"), 12, Qt::red, QRect(left, 110, w, 24))
        ->setObjectName(QStringLiteral("lblAuthor"));
    lblVersion = label(this, QString(), 8.25, Qt::black, QRect(left, 142, w, 16));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    label(this, tr("Free software, offered without any warranty."), 8.25, Qt::black,
          QRect(left, 164, w, 16))
        ->setObjectName(QStringLiteral("lblLegal"));
    lblStatus = label(this, tr("Getting settings from registry..."), 8.25, Qt::yellow,
                      QRect(kBar + 4, kHeight - kStrip + 4, kWidth - kBar - 8, kStrip - 8));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);

    // Load handler: the version label.
    lblVersion->setText(tr("Version %1.%2.%3")
                            .arg(QUILLORA_VERSION_MAJOR)
                            .arg(QUILLORA_VERSION_MINOR)
                            .arg(QUILLORA_VERSION_PATCH));
    lblVersion->setAccessibleName(lblVersion->text());

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, kBar, kHeight), kBlue);
    p.fillRect(QRect(0, kHeight - kStrip, kWidth, kStrip), kBlue);
    p.setPen(kBlue);
    // Only the top and right edges need a line; the bar and the strip already cover the left and
    // bottom ones.
    p.drawLine(0, 0, kWidth - 1, 0);
    p.drawLine(kWidth - 1, 0, kWidth - 1, kHeight - 1);
}

void frmSplash::CStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setAccessibleName(text);
    // No events run between the steps: paint the new line now, all the way to the screen.
    lblStatus->repaint();
    QGuiApplication::sync();
    Q_EMIT statusShown(text);
}

void frmSplash::Startup(std::unique_ptr<frmMDI> &mdi, const QString &commandLine)
{
    show();
    waitUntilShown(this);
    Loading(mdi, commandLine);
    // The splash stays until the main window, shown with Document 1, is on the screen.
    waitUntilShown(mdi.get());
    close();
    mdi->show();
    mdi->raise();
    mdi->activateWindow();
    // The active document is activated once the main window is shown.
    if (frmDocument *doc = mdi->activeDocument())
        doc->Activate();
    RecoveryPrompt::OfferRestore(*mdi);
}

void frmSplash::Loading(std::unique_ptr<frmMDI> &mdi, const QString &commandLine)
{
    CStatus(tr("Loading Fonts..."));
    mdi = std::make_unique<frmMDI>();
    mdi->Load(commandLine);
    LoadFontList(mdi->cboFontName, mdi->cboFontSize);

    CStatus(tr("Loading Recent Files..."));
    modMRU::GetMRUList(*mdi);

    CStatus(tr("Setting all menus and buttons..."));
    modGeneral::RefreshCommandState(*mdi);

    CStatus(tr("Getting settings from registry..."));
    modGeneral::GetSettings(*mdi);
}
