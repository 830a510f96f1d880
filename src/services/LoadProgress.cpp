#include "LoadProgress.h"

#include "RichTextBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// Events are let through this often while the dialog is shown, so it paints and takes the Cancel.
constexpr qint64 kEventsEveryMs = 30;
// A load expected to end within this once the delay has passed goes on without the dialog.
constexpr qint64 kNearlyDoneMs = 200;

class Progress
{
public:
    Progress(QWidget *parent, const QString &path) : m_parent(parent), m_path(path)
    {
        m_clock.start();
        m_atOnce = QFileInfo(path).size() >= LoadProgress::kShowAtOnceBytes;
    }
    ~Progress() { delete m_dialog; }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    bool step(qint64 done, qint64 total)
    {
        if (!m_shown) {
            if (!m_atOnce && (m_clock.elapsed() < LoadProgress::kDelayMs || nearlyDone(done, total)))
                return true;
            m_shown = true;
            show();
        }
        if (!m_dialog)
            return false;
        if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
            return !m_dialog->wasCanceled();
        m_dialog->setValue(int(total > 0 ? qMin(done * 1000 / total, qint64(999)) : 0));
        QCoreApplication::processEvents();
        m_sinceEvents.start();
        return m_dialog && !m_dialog->wasCanceled();
    }

private:
    // Whether the load, at the pace it has gone so far, ends within kNearlyDoneMs: a dialog shown then
    // would only flash, and the keys typed meanwhile, which wait for the load, would go to the window
    // it blocks and be lost.
    bool nearlyDone(qint64 done, qint64 total) const
    {
        return done > 0 && total > 0 && (total - done) * m_clock.elapsed() < kNearlyDoneMs * done;
    }

    void show()
    {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("progressLoad"));
        m_dialog->setWindowTitle(QCoreApplication::translate("LoadProgress", "Quillora - Open"));
        m_dialog->setLabelText(QCoreApplication::translate("LoadProgress", "Opening ") + QFileInfo(m_path).fileName()
                               + QStringLiteral("..."));
        auto *cancel = new QPushButton(QCoreApplication::translate("LoadProgress", "Cancel"));
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        m_dialog->setCancelButton(cancel);
        m_dialog->setRange(0, 1000);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setValue(0);
        m_dialog->show();
    }

    QPointer<QWidget> m_parent;
    QString m_path;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceEvents;
    bool m_atOnce = false;
    bool m_shown = false;
    // Owned here, or by the parent should that go first.
    QPointer<QProgressDialog> m_dialog;
};

} // namespace

bool LoadFileWithProgress(QWidget *parent, RichTextBox &box, const QString &path, int type)
{
    Progress progress(parent, path);
    return box.LoadFile(path, type, [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
}
