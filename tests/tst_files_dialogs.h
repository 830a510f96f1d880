#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

// Works the next modal dialogs through their own widgets: each step is offered the active modal widget
// from a timer until it says it acted (returns true); the next step then waits for a different widget.
// A step that cannot act within ten seconds rejects the dialog, so a broken test fails instead of hanging.
class DialogDriver
{
public:
    using Step = std::function<bool(QWidget *)>;

    DialogDriver() : m_state(std::make_shared<State>())
    {
        m_state->clock.start();
        schedule(m_state);
    }
    ~DialogDriver() { m_state->alive = false; }

    DialogDriver &then(Step step)
    {
        m_state->steps.push_back(std::move(step));
        return *this;
    }
    bool done() const { return m_state->steps.empty() && !m_state->failed; }
    bool failed() const { return m_state->failed; }

private:
    struct State
    {
        std::deque<Step> steps;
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

    static void tick(State &state)
    {
        if (state.steps.empty())
            return;
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == state.last) {
            state.clock.restart();
            return;
        }
        Step step = std::move(state.steps.front());
        state.steps.pop_front();
        QPointer<QWidget> previous = state.last;
        state.last = w;
        if (step(w)) {
            state.clock.restart();
            return;
        }
        state.last = previous;
        state.steps.push_front(std::move(step));
        if (state.clock.elapsed() > 10000) {
            state.failed = true;
            state.steps.clear();
            if (auto *dlg = qobject_cast<QDialog *>(w))
                dlg->reject();
        }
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
inline DialogDriver::Step typeIntoFileDialog(const QString &typed, std::function<void(QFileDialog *)> inspect = {})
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
inline DialogDriver::Step rejectDialog()
{
    return [](QWidget *w) {
        auto *dlg = qobject_cast<QDialog *>(w);
        if (!dlg)
            return false;
        dlg->reject();
        return true;
    };
}
