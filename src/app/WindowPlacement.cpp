/*
 * Restores a window's position, size and maximized state from stored values and writes them back
 * as the user changes them. The constructor reads the values, has placed fit them to the present
 * screens, applies them and then starts watching the window. Moves, resizes and state changes
 * restart a half-second timer, whose end calls flush; hiding the window flushes a pending change
 * at once. m_written and m_writtenMaximized mirror what is stored, so flush writes just what
 * differs.
 */
#include "WindowPlacement.h"

#include "modRegistry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString kViewKey = QStringLiteral("Software\\Quillora\\View");
// Stored sizes below these are rejected, and a restored window is not made smaller either.
constexpr int kMinimumWidth = 200;
constexpr int kMinimumHeight = 150;

QString stored(const QString &name)
{
    return modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kViewKey, name, QString());
}

void store(const QString &name, int value)
{
    modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kViewKey, name, QString::number(value));
}

// The stored normal geometry, or an invalid rectangle when a value is missing, not a number or too small.
QRect storedGeometry()
{
    int values[4];
    const char *names[4] = {"Window Left", "Window Top", "Window Width", "Window Height"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // A missing value arrives as an empty string, which toInt refuses just like text that is
        // no number. Negative positions are accepted, as a screen may lie left of or above the
        // primary one.
        values[i] = stored(QLatin1String(names[i])).trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    if (values[2] < kMinimumWidth || values[3] < kMinimumHeight)
        return QRect();
    return QRect(values[0], values[1], values[2], values[3]);
}

QSize cut(const QSize &size, const QRect &screen, const QSize &minimum)
{
    // The minimum is applied last and so wins on a screen smaller than it. A 1600 by 900 window on
    // a 1280 by 720 screen becomes 1280 by 720.
    return size.boundedTo(screen.size()).expandedTo(minimum);
}

QRect centred(const QSize &size, const QRect &screen)
{
    return QRect(screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

QRect WindowPlacement::placed(const QRect &stored, const QList<QRect> &screens, const QRect &primary, const QSize &minimum)
{
    // With nothing usable stored, the window gets four fifths of the primary screen: 1920 by 1040
    // gives 1536 by 832 at 192, 104.
    if (!stored.isValid())
        return centred(QSize(primary.width() * 4 / 5, primary.height() * 4 / 5).expandedTo(minimum), primary);
    // The top edge, where the window is taken hold of, must be on a screen by a good part of it.
    const QRect top(stored.left(), stored.top(), stored.width(), 1);
    for (const QRect &screen : screens) {
        const QRect seen = screen.intersected(top);
        // At least 100 pixels of the top edge must be seen, or all of it if the window is
        // narrower. On a screen 1920 wide, a left of 1800 shows 120 and stays, while 1850 shows 70
        // and the window is centred on the primary screen unless another screen shows enough.
        if (!seen.isEmpty() && seen.width() >= std::min(100, stored.width()))
            return QRect(stored.topLeft(), cut(stored.size(), screen, minimum));
    }
    return centred(cut(stored.size(), primary, minimum), primary);
}

// The window is the QObject parent and deletes this object, so the reference to it is good for as
// long as events arrive.
WindowPlacement::WindowPlacement(QWidget &window) : QObject(&window), m_window(window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect primaryArea = primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
    // Holds the stored values, not the fitted ones, so a window that had to be moved or cut counts
    // as changed at the next flush. An invalid rectangle differs from any valid one and is
    // replaced then too.
    m_written = storedGeometry();
    m_writtenMaximized = stored(QStringLiteral("Window State")).trimmed() == QLatin1String("2");
    const QSize minimum = m_window.minimumSizeHint().expandedTo(QSize(kMinimumWidth, kMinimumHeight));
    m_window.setGeometry(placed(m_written, screens, primaryArea, minimum));
    // Comes after setGeometry, so the window has a normal geometry to return to when it is no
    // longer maximized.
    if (m_writtenMaximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);

    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &WindowPlacement::flush);
    m_window.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            changed();
            break;
        case QEvent::Hide:
            // The window may be closing for good, and the timer might not get to fire.
            if (m_timer.isActive())
                flush();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::changed()
{
    // Nothing the window does before it is first shown is the user's doing.
    if (m_window.isVisible())
        m_timer.start();
}

void WindowPlacement::flush()
{
    // Needed when Hide calls this, or the timer would fire again for a change already handled.
    m_timer.stop();
    // A minimized window keeps what was written before it was minimized; so does a full-screen one.
    if (m_window.isMinimized() || m_window.isFullScreen())
        return;
    // For a maximized window this is the geometry it returns to, so maximizing does not overwrite
    // the stored size with the screen's.
    const QRect normal = m_window.normalGeometry();
    const bool maximized = m_window.isMaximized();
    if (normal.isValid() && normal != m_written) {
        store(QStringLiteral("Window Left"), normal.x());
        store(QStringLiteral("Window Top"), normal.y());
        store(QStringLiteral("Window Width"), normal.width());
        store(QStringLiteral("Window Height"), normal.height());
        m_written = normal;
    }
    if (maximized != m_writtenMaximized) {
        // The constructor takes 2 as maximized and anything else as normal.
        store(QStringLiteral("Window State"), maximized ? 2 : 0);
        m_writtenMaximized = maximized;
    }
}
