/*
 * Shows one random tip from a file in a fixed white panel and keeps the start-up choice in step
 * with its check box. The constructor builds the controls, seeds the generator and calls LoadTips,
 * which fills m_tips and goes on to ShowRandomTip; that picks a number and DisplayCurrentTip puts
 * the text in the label. The Next Tip button enters the same path at ShowRandomTip. The generator
 * has to be seeded before the first load, since loading already draws a tip.
 */
#include "frmTip.h"

#include "Tips.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A label lays out its whole text on every paint; a tip longer than the panel can show is cut here.
constexpr qsizetype kShownTipLength = 2000;

QString shownText(const QString &tip)
{
    // A tip of exactly 2000 characters is shown whole; one of 2500 becomes its first 2000 plus an
    // ellipsis, 2001 in all.
    if (tip.size() <= kShownTipLength)
        return tip;
    return tip.left(kShownTipLength) + QChar(0x2026);
}

} // namespace

QString frmTip::missingFileText()
{
    // Worded to continue the panel's heading, "Did you know...".
    return tr("That the tips file was not found? \r\n\r\n"
              "Please contact me for new tip file at E-Mail: quillora@example.org");
}

frmTip::frmTip(QWidget *parent, const QString &tipsFile)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(tr("Tip of the Day"));
    setAccessibleName(windowTitle());

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picTip"));
    // A child widget does not paint its own background by default; without this the white set
    // below would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    // Set together with the white background so that the text stays readable under a dark colour
    // scheme.
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    panel->setFixedSize(380, 190);

    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("imgTip"));
    const QIcon bulb = QIcon::fromTheme(QStringLiteral("dialog-information"),
                                        style()->standardIcon(QStyle::SP_MessageBoxInformation));
    picture->setPixmap(bulb.pixmap(32, 32));
    picture->setAccessibleName(tr("Tip"));

    auto *heading = new QLabel(tr("Did you know..."), panel);
    heading->setObjectName(QStringLiteral("lblTipHeading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // Scales with the user's font: 10 points become 14.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    lblTipText = new QLabel(panel);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setFixedSize(300, 130);

    auto *text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(lblTipText, 1);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture, 0, Qt::AlignTop);
    panelLayout->addLayout(text, 1);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdNextTip = new QPushButton(tr("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setAccessibleName(tr("Next Tip"));
    // Keeps this button from becoming the default when it has the focus, so Enter still goes to
    // OK.
    cmdNextTip->setAutoDefault(false);
    chkLoadTipsAtStartup = new QCheckBox(tr("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setAccessibleName(tr("Show Tips at Startup"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(panel);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chkLoadTipsAtStartup);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK is also the cancel button: Enter and Escape both close the window.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::ShowRandomTip);
    // Connected before the box is first set, so a stored non-zero number ticks the box and is
    // written back as "1". A stored 0 leaves the new box unticked, emits nothing and writes
    // nothing.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this,
            [](bool on) { Tips::StoreTipsChoice(on ? QStringLiteral("1") : QStringLiteral("0")); });

    // Loading: the box from the user's setting (a change of state writes it back), then the tips.
    chkLoadTipsAtStartup->setChecked(Tips::LoadTipsAsNumber() != 0);
    // A default-constructed QRandomGenerator has a fixed seed and would give the same sequence of
    // tips at each start.
    m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    if (!LoadTips(tipsFile))
        lblTipText->setText(missingFileText());
}

bool frmTip::LoadTips(const QString &sFile)
{
    if (sFile.isEmpty() || !QFileInfo::exists(sFile))
        return false;
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The list is replaced only once the file is open; after a failure the earlier tips stay.
    m_tips = Tips::ReadTipLines(file.readAll());
    file.close();
    ShowRandomTip();
    return true;
}

void frmTip::ShowRandomTip()
{
    // Every tip, the current one included, is equally likely.
    m_currentTip = int(m_random.generateDouble() * double(m_tips.size()) + 1.0);
    // generateDouble is at least 0 and below 1, so with 10 tips 0.0 gives tip 1, 0.57 gives 6.7,
    // cut to 6, and 0.999 gives 10. An empty list gives 1, which DisplayCurrentTip ignores.
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // Must come before the clamp, whose upper bound would otherwise be 0, below its lower bound of
    // 1.
    if (m_tips.isEmpty())
        return;
    // Turns the number counted from 1 into a list index and keeps it in range: with 3 tips, number
    // 0 gives index 0 and number 7 gives index 2.
    const int index = qBound(1, m_currentTip, int(m_tips.size())) - 1;
    lblTipText->setText(shownText(m_tips.at(index)));
    lblTipText->setAccessibleName(lblTipText->text());
}
