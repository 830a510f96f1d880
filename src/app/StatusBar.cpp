/*
 * Builds a row of nine labels and keeps their texts and on/off states current. A timer calls tick
 * once a second, which sets the clock and reads the keyboard locks again; an event filter on the
 * application reacts sooner to the lock keys. Where the locks cannot be read, the filter flips the
 * indicator itself. Callers count panels from 1, while the array and the role table count from 0.
 */
#include "StatusBar.h"

#include "KeyboardState.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

namespace {

// What each panel is. A text panel's accessible name is its current text, which a screen reader is told
// of whenever it changes; this goes in its description. The three indicators are named by what they show
// and describe their state.
constexpr const char *kPanelRoles[StatusBar::PanelCount] = {
    QT_TRANSLATE_NOOP("StatusBar", "Help"), QT_TRANSLATE_NOOP("StatusBar", "Line label"),
    QT_TRANSLATE_NOOP("StatusBar", "Line number"), QT_TRANSLATE_NOOP("StatusBar", "Total lines label"),
    QT_TRANSLATE_NOOP("StatusBar", "Total lines"), QT_TRANSLATE_NOOP("StatusBar", "Num Lock"),
    QT_TRANSLATE_NOOP("StatusBar", "Caps Lock"), QT_TRANSLATE_NOOP("StatusBar", "Insert"),
    QT_TRANSLATE_NOOP("StatusBar", "Clock")};

bool isIndicator(int index)
{
    // These are indexes from 0, so they mean panels 6 to 8.
    return index >= 5 && index <= 7;
}

} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("SB"));
    setAccessibleName(tr("Status bar"));
    setSizeGripEnabled(true);
    const QStringList initial = {tr("For Help, press F1"), tr("Line #:"), QString(),
                                 tr("Total lines:"), QString(), tr("NUM"),
                                 tr("CAPS"), tr("INS"), QString()};
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(initial[i], this);
        label->setObjectName(QStringLiteral("SBPanel%1").arg(i + 1));
        if (isIndicator(i))
            label->setAccessibleName(tr(kPanelRoles[i]));
        else
            label->setAccessibleDescription(tr(kPanelRoles[i]));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMargin(1);
        m_panels[i] = label;
        if (i == 0) {
            label->setMinimumWidth(120);
            // The stretch of 1 gives this panel the spare width; the others are added as permanent
            // widgets at the right, which temporary messages do not cover.
            addWidget(label, 1);
        } else {
            // Panels 3 and 5 hold numbers. Room for nine digits keeps the neighbours from shifting
            // as a number grows.
            if (i == 2 || i == 4)
                label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000")));
            if (i == 8)
                label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 AM")));
            addPermanentWidget(label);
        }
    }
    setIndicator(8, true);
    refreshKeyStates();
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::tick);
    m_clock->start(1000);
    // Fills the clock now instead of leaving it empty for the first second.
    tick();
    // Installed on the application so that lock keys are noticed whichever widget has the focus.
    qApp->installEventFilter(this);
}

QLabel *StatusBar::panel(int panelNumber) const
{
    // at() throws std::out_of_range for a number outside 1 to 9.
    return m_panels.at(panelNumber - 1);
}

QString StatusBar::panelText(int panelNumber) const
{
    return panel(panelNumber)->text();
}

void StatusBar::setPanelText(int panelNumber, const QString &text)
{
    QLabel *label = panel(panelNumber);
    // tick comes here each second, so an unchanged time causes neither a repaint nor an
    // announcement.
    if (label->text() == text)
        return;
    label->setText(text);
    // The indicators have an accessible name of their own, which a new text does not change, so
    // they send no event.
    if (label->accessibleName().isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent changed(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

bool StatusBar::indicatorOn(int panelNumber) const
{
    return panel(panelNumber)->isEnabled();
}

void StatusBar::setIndicator(int panelNumber, bool on)
{
    QLabel *label = panel(panelNumber);
    // The label's enabled flag is the state itself: indicatorOn reads it back, and no second copy
    // is kept.
    label->setEnabled(on);
    label->setAccessibleDescription(on ? tr("on") : tr("off"));
}

void StatusBar::setOverwrite(bool overwrite)
{
    setIndicator(8, !overwrite);
}

void StatusBar::refreshKeyStates()
{
    const KeyboardState::Locks locks = KeyboardState::read();
    m_locksKnown = locks.known;
    // When the state is unknown the indicators keep what they show, so a flip made by eventFilter
    // is not undone at the next tick.
    if (locks.known) {
        setIndicator(6, locks.numLock);
        setIndicator(7, locks.capsLock);
    }
}

void StatusBar::tick()
{
    setPanelText(9, QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
    // Reading again each second also picks up a lock changed while another program had the
    // keyboard.
    refreshKeyStates();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_NumLock || key == Qt::Key_CapsLock) {
            if (m_locksKnown) {
                // The server changes the lock after delivering the key.
                QTimer::singleShot(50, this, &StatusBar::refreshKeyStates);
            } else {
                const int panelNumber = key == Qt::Key_NumLock ? 6 : 7;
                // With nothing to read, the press itself is taken as the change.
                setIndicator(panelNumber, !indicatorOn(panelNumber));
            }
        }
    }
    return QStatusBar::eventFilter(watched, e);
}
