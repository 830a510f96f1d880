#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

// The main window's size, position and maximized state across runs, in values of the View key of the
// settings store: "Window Left", "Window Top", "Window Width", "Window Height" (the normal, not maximized,
// geometry in pixels) and "Window State" ("0" normal, "2" maximized). Read once when the window is made;
// written half a second after the window last moved, was resized or maximized, and when it is hidden with a
// change not yet written.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Places the window, before it is first shown, where the store says or at the default.
    explicit WindowPlacement(QWidget &window);

    // Where a window of the stored normal geometry opens: there, when its top edge is on one of the
    // screens (available geometries), its size cut to that screen's; otherwise centred on the primary
    // screen at the stored size, cut to fit. Without a stored geometry (invalid), four fifths of the primary
    // screen, centred. Never smaller than minimum, the least size the window can take.
    static QRect placed(const QRect &stored, const QList<QRect> &screens, const QRect &primary, const QSize &minimum);

    // Writes what is not written yet.
    void flush();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed();

    QWidget &m_window;
    QTimer m_timer;
    QRect m_written;
    bool m_writtenMaximized = false;
};
