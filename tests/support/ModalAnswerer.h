/*
 * Lets a test get past modal boxes that would otherwise block it. A timer polls for the active
 * modal widget, notes its title, text and icon, then clicks the next button named in the list. It
 * works only while an event loop runs, which a box's own exec() provides.
 */
#pragma once

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

// Answers the next modal boxes through their real buttons, in order, and records what each showed.
class ModalAnswerer
{
public:
    struct Seen
    {
        QString title;
        QString text;
        bool critical = false; // the error icon rather than the help icon
    };

    explicit ModalAnswerer(QStringList buttons) : m_state(std::make_shared<State>())
    {
        m_state->buttons = std::move(buttons);
        auto state = m_state;
        m_state->timer = new QTimer;
        m_state->timer->setInterval(5);
        QObject::connect(m_state->timer, &QTimer::timeout, [state] {
            if (state->buttons.isEmpty())
                return;
            QWidget *box = QApplication::activeModalWidget();
            // A box that was just answered may still be active at the next tick; without this test
            // it would use up the following answer too.
            if (!box || box == state->last)
                return;
            // If the named button is absent or hidden, the name stays queued and later ticks try
            // again.
            auto *button = box->findChild<QPushButton *>(state->buttons.first());
            if (!button || !button->isVisible())
                return;
            Seen seen;
            seen.title = box->windowTitle();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg")))
                seen.text = label->text();
            if (auto *icon = box->findChild<QLabel *>(QStringLiteral("imgCri")))
                seen.critical = icon->isVisible();
            state->seen.append(seen);
            // The queue and last are updated before the click, because the click can close the
            // box.
            state->buttons.removeFirst();
            state->last = box;
            button->click();
        });
        m_state->timer->start();
    }
    // Deleting the timer ends the polling and frees the lambda's share of the state.
    ~ModalAnswerer() { delete m_state->timer; }

    const QList<Seen> &seen() const { return m_state->seen; }
    // Turns true just before the last click, and is true from the start for an empty list.
    bool done() const { return m_state->buttons.isEmpty(); }

private:
    struct State
    {
        QStringList buttons;
        QList<Seen> seen;
        // A QPointer clears itself when the box is destroyed, so a new box at the same address is
        // not taken for the old one.
        QPointer<QWidget> last;
        QTimer *timer = nullptr;
    };
    std::shared_ptr<State> m_state;
};
