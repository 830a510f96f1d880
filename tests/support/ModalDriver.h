#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <source_location>

// A check inside a step: a failure is recorded at its line, and the driver then closes the modal widget
// so the test goes on to fail instead of waiting for a box nobody answers.
#define STEP_VERIFY(condition)                                                                            \
    do {                                                                                                  \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, "", __FILE__, __LINE__))           \
            return true;                                                                                  \
    } while (false)

// Works the next modal boxes and dialogs through their own widgets, in order. Each step is offered the
// active modal widget from a timer until it says it acted (returns true); the next step then waits for a
// different widget. A step that cannot act within ten seconds fails the test at the line that added it,
// and it, like a check that fails inside a step, closes the modal widget, so a broken test fails instead
// of hanging.
class ModalDriver
{
public:
    using Step = std::function<bool(QWidget *)>;

    // What a message box showed when it was answered.
    struct Seen
    {
        QString title;
        QString text;
        bool critical = false; // the error icon rather than the question or notice one
    };

    ModalDriver() : m_state(std::make_shared<State>())
    {
        m_state->clock.start();
        schedule(m_state);
    }
    // Answers the next message boxes with the buttons named (cmdYes, cmdNo, cmdCancel, cmdOk), in order.
    explicit ModalDriver(const QStringList &buttons,
                         std::source_location where = std::source_location::current())
        : ModalDriver()
    {
        for (const QString &name : buttons)
            press(name, where);
    }
    ~ModalDriver() { m_state->alive = false; }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    ModalDriver &then(Step step, std::source_location where = std::source_location::current())
    {
        m_state->steps.push_back({std::move(step), where});
        return *this;
    }

    // Presses the named visible button of the next box and records its title and text.
    ModalDriver &press(const QString &buttonName, std::source_location where = std::source_location::current())
    {
        std::weak_ptr<State> weak = m_state;
        return then([weak, buttonName](QWidget *box) {
            auto *button = box->findChild<QPushButton *>(buttonName);
            if (!button || !button->isVisible())
                return false;
            if (auto state = weak.lock()) {
                Seen seen{box->windowTitle(), QString()};
                if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg")))
                    seen.text = label->text();
                if (auto *icon = box->findChild<QWidget *>(QStringLiteral("imgCri")))
                    seen.critical = icon->isVisible();
                state->seen.append(seen);
            }
            button->click();
            return true;
        }, where);
    }

    // Presses the standard button of the next Qt message box and records what it showed.
    ModalDriver &pressStandard(QMessageBox::StandardButton which,
                               std::source_location where = std::source_location::current())
    {
        std::weak_ptr<State> weak = m_state;
        return then([weak, which](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QAbstractButton *button = box ? box->button(which) : nullptr;
            if (!button || !box->isVisible())
                return false;
            if (auto state = weak.lock())
                state->seen.append({box->windowTitle(), box->text(), box->icon() == QMessageBox::Critical});
            button->click();
            return true;
        }, where);
    }

    bool done() const { return m_state->steps.empty() && !m_state->failed; }
    bool failed() const { return m_state->failed; }
    const QList<Seen> &seen() const { return m_state->seen; }

private:
    struct Pending
    {
        Step step;
        std::source_location where;
    };

    struct State
    {
        std::deque<Pending> steps;
        QList<Seen> seen;
        QPointer<QWidget> last;
        QElapsedTimer clock;
        bool failed = false;
        bool alive = true;
    };

    // A fresh single shot for every tick: a step whose click opens a further modal box runs that box's
    // event loop inside the step, and the next tick must still come to answer it.
    static void schedule(const std::shared_ptr<State> &state)
    {
        QTimer::singleShot(10, [state] {
            if (!state->alive)
                return;
            schedule(state);
            tick(*state);
        });
    }

    static void giveUp(State &state, QWidget *w)
    {
        state.failed = true;
        state.steps.clear();
        if (auto *dlg = qobject_cast<QDialog *>(w)) {
            // The editor's own box refuses to close; its buttons still leave it.
            for (const char *name : {"cmdCancel", "cmdOk"})
                if (auto *b = dlg->findChild<QPushButton *>(QLatin1String(name)); b && b->isVisible()) {
                    b->click();
                    return;
                }
            dlg->reject();
        }
    }

    static void tick(State &state)
    {
        if (state.steps.empty())
            return;
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == state.last) {
            state.clock.restart();
            return;
        }
        Pending pending = std::move(state.steps.front());
        state.steps.pop_front();
        QPointer<QWidget> previous = state.last;
        state.last = w;
        const bool acted = pending.step(w);
        if (QTest::currentTestFailed()) {
            giveUp(state, QApplication::activeModalWidget());
            return;
        }
        if (acted) {
            state.clock.restart();
            return;
        }
        state.last = previous;
        if (state.clock.elapsed() > 10000) {
            const QByteArray message = "No step could act on the modal " + QByteArray(w->metaObject()->className())
                + " \"" + w->windowTitle().toUtf8() + "\" (" + w->objectName().toUtf8() + ") within ten seconds";
            QTest::qFail(message.constData(), pending.where.file_name(), int(pending.where.line()));
            giveUp(state, w);
            return;
        }
        state.steps.push_front(std::move(pending));
    }

    std::shared_ptr<State> m_state;
};

// Clicks a standard button of the dialog's button box.
inline bool clickStandardButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        if (QAbstractButton *b = box->button(which); b && b->isVisible() && b->isEnabled()) {
            b->click();
            return true;
        }
    }
    return false;
}

// A step for Qt's own file dialog: checks it with inspect (may be empty), types the name(s) into its file
// name box and presses Open or Save.
inline ModalDriver::Step typeIntoFileDialog(const QString &typed, std::function<void(QFileDialog *)> inspect = {})
{
    return [typed, inspect](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg)
            return false;
        if (inspect)
            inspect(dlg);
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return false;
        edit->setText(typed);
        return clickStandardButton(dlg, dlg->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                     : QDialogButtonBox::Open);
    };
}

// A step that cancels whatever dialog is showing.
inline ModalDriver::Step rejectDialog()
{
    return [](QWidget *w) {
        auto *dlg = qobject_cast<QDialog *>(w);
        if (!dlg)
            return false;
        dlg->reject();
        return true;
    };
}
