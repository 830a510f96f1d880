/*
 * Builds a fixed-size About dialog and runs its two helper actions. The constructor creates the
 * labels and buttons, lays them out between two painted bands, connects the buttons and fills in
 * the version text last. The support button hands a mailto address to the desktop. The system
 * information button looks for an installed program and starts it on its own. Both actions fall
 * back to a message box when nothing could be opened.
 */
#include "frmAbout.h"

#include "frmMsgBox.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QColor kBlue(0, 0, 160);
// Height in pixels of the bands at the top and bottom edges; the layout margins are derived from
// it, so the contents follow when it changes.
constexpr int kBand = 14;

// Makes a centred label owned by parent. The colour goes into the label's own palette as
// WindowText, which overrides the dialog's black text for that label only.
QLabel *label(QWidget *parent, const char *name, const QString &text, double points, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Quillora"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto *title = label(this, "lblTitle", tr("Quillora"), 28, kBlue);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *by = label(this, "lblBy", tr("by"), 8.25, Qt::black);
    auto *author = label(this, "lblAuthor", tr("The Quillora developers"), 12, Qt::red);
    lblVersion = label(this, "lblVersion", QString(), 8.25, Qt::black);
    auto *legal = label(this, "lblLegal", tr("Free software, offered without any warranty."), 8.25,
                        Qt::black);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSupport = new QPushButton(tr("Su&pport..."), this);
    cmdSupport->setObjectName(QStringLiteral("cmdSupport"));
    // The accessible name repeats the caption without the ampersand that marks the shortcut
    // letter.
    cmdSupport->setAccessibleName(tr("Support..."));
    // In a dialog an auto-default button becomes the default while it has focus; turning that off
    // keeps Enter on OK.
    cmdSupport->setAutoDefault(false);
    cmdSysInfo = new QPushButton(tr("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAccessibleName(tr("System Info..."));
    cmdSysInfo->setAutoDefault(false);

    auto *labels = new QVBoxLayout;
    labels->addWidget(title);
    labels->addWidget(by);
    labels->addWidget(author);
    labels->addWidget(lblVersion);
    labels->addStretch();
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSupport);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addLayout(labels, 1);
    middle->addSpacing(16);
    middle->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    // The vertical margins include the band: 14 + 12 leaves 26 pixels at the top and 14 + 6 leaves
    // 20 at the bottom, so no widget covers the painted strips.
    layout->setContentsMargins(20, kBand + 12, 16, kBand + 6);
    layout->addLayout(middle);
    layout->addSpacing(12);
    layout->addWidget(legal);
    // The dialog keeps the layout's size hint and can't be resized, so longer translated texts
    // make it larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK is also the cancel button: Escape closes the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSupport, &QPushButton::clicked, this, &frmAbout::openSupport);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // Loading: the version label.
    lblVersion->setText(tr("Version %1.%2.%3")
                            .arg(QUILLORA_VERSION_MAJOR)
                            .arg(QUILLORA_VERSION_MINOR)
                            .arg(QUILLORA_VERSION_PATCH));
    // Copied from the label, so it must come after setText.
    lblVersion->setAccessibleName(lblVersion->text());
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kBand), kBlue);
    p.fillRect(QRect(0, height() - kBand, width(), kBand), kBlue);
    QDialog::paintEvent(event);
}

QString frmAbout::supportAddress()
{
    return QStringLiteral("quillora@example.org");
}

void frmAbout::openSupport()
{
    // The desktop's mail program takes over; without one the user is told rather than left waiting.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + supportAddress())))
        ShowMessageBox(this, tr("No mail program is set up to write to ") + supportAddress() + QLatin1Char('.'),
                       tr("Quillora"), 1, -1);
}

// Candidates in order of preference; the list is built on the first call and shared by later ones.
const QStringList &frmAbout::sysInfoPrograms()
{
    static const QStringList programs{QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                      QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor"),
                                      QStringLiteral("lshw-gtk")};
    return programs;
}

// Returns the full path of the first candidate found on the executable search path, or an empty
// string when none is installed.
QString frmAbout::findSysInfoProgram()
{
    for (const QString &name : sysInfoPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// The program is started detached, so it outlives the dialog. Only the first one found is tried:
// if it fails to start, the message appears just as when none was found.
void frmAbout::StartSysInfo()
{
    const QString program = findSysInfoProgram();
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    ShowMessageBox(this, tr("System Information Is Unavailable At This Time"), tr("Quillora"), 1, -1);
}
