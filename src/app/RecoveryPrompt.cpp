/*
 * Offers back documents whose unsaved changes the recovery journal still holds: it claims the
 * stale entries, names them in one yes-or-no question, then restores or declines them all.
 */
#include "RecoveryPrompt.h"

#include "DocumentRecovery.h"
#include "RecoveryJournal.h"
#include "frmMDI.h"
#include "frmMsgBox.h"

#include <QCoreApplication>

namespace {

// The question names this many documents at most.
constexpr qsizetype kNamed = 10;

} // namespace

namespace RecoveryPrompt {

void OfferRestore(frmMDI &mdi)
{
    RecoveryJournal &journal = mdi.recoveryJournal();
    // Connected before prepare() runs, so that a failure signalled from there is shown too; &mdi
    // as context ends the connection with the window.
    QObject::connect(&journal, &RecoveryJournal::unavailable, &mdi, [&mdi](const QString &reason) {
        ShowMessageBox(&mdi,
                       QCoreApplication::translate("RecoveryPrompt", "Crash recovery is off: ") + reason + QLatin1Char('.'),
                       QCoreApplication::translate("RecoveryPrompt", "Quillora"), 0, -1);
    });
    if (!journal.prepare())
        return;
    const QList<RecoveryJournal::Found> found = journal.claimStale();
    if (found.isEmpty())
        return;
    QString text = QCoreApplication::translate("RecoveryPrompt",
                                              "Quillora was not closed properly. These documents have unsaved "
                                              "changes that can be restored:");
    for (qsizetype i = 0; i < found.size() && i < kNamed; ++i)
        text += QStringLiteral("\r\n    ") + found[i].entry.title;
    // With 12 found, ten titles are listed and this adds "and 2 more"; the answer still covers all
    // 12.
    if (found.size() > kNamed)
        text += QCoreApplication::translate("RecoveryPrompt", "\r\n    and %1 more").arg(found.size() - kNamed);
    text += QCoreApplication::translate("RecoveryPrompt", "\r\nDo you want to restore them ?");
    if (AskYesNo(&mdi, text, QCoreApplication::translate("RecoveryPrompt", "Quillora - Recovery")) == MsgAnswer::Yes) {
        // A document that fails to restore is marked damaged, and the loop goes on to the next.
        for (const RecoveryJournal::Found &f : found)
            if (!RestoreDocument(mdi, f))
                journal.setDamaged(f.name);
    } else {
        // Any answer but Yes declines every entry.
        for (const RecoveryJournal::Found &f : found)
            journal.decline(f.name);
    }
}

} // namespace RecoveryPrompt
