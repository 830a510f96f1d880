/*
 * Two timers drive the journal copy: each edit restarts the idle countdown, its timeout starts a
 * snapshot, and a zero-interval timer advances that snapshot until it can be handed to the
 * journal. An edit in between discards the snapshot and the countdown begins again. At most one
 * write per document is outstanding, and a timeout during it is remembered and replayed when it
 * ends. RestoreDocument goes the other way, filling a new window from an entry and giving that
 * entry to the window's own recovery object.
 */
#include "DocumentRecovery.h"

#include "DocumentHost.h"
#include "RecoverySnapshot.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "frmDocument.h"
#include "modDocument.h"
#include "modFileOperations.h"

#include <QPointer>

namespace {

// How long one step of the copy may hold the UI thread, well inside a frame.
constexpr qint64 kStepBudgetNanoseconds = 4'000'000;

} // namespace

DocumentRecovery::DocumentRecovery(frmDocument &doc, std::shared_ptr<RecoveryJournal> journal)
    : QObject(&doc), m_doc(doc), m_journal(std::move(journal)), m_name(m_journal->newEntryName())
{
    // The name is what of() searches for among the window's direct children.
    setObjectName(QStringLiteral("recovery"));
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &DocumentRecovery::idle);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &DocumentRecovery::step);
    // The window sets its flag on the same signal first.
    connect(doc.rtfText, &RichTextBox::Change, this, &DocumentRecovery::changed);
    // This signal comes only when the flag's value flips, so it starts the first countdown; later
    // edits restart it through changed().
    connect(&doc, &frmDocument::modifiedChanged, this, [this](bool changed) {
        if (changed)
            m_idle.start(m_journal->idleMilliseconds());
        else
            forget();
    });
}

DocumentRecovery::~DocumentRecovery()
{
    // The window and its control are partly gone by now: only the journal is used.
    if (m_mayExist)
        m_journal->remove(m_name);
}

DocumentRecovery *DocumentRecovery::of(const frmDocument *doc)
{
    return doc ? doc->findChild<DocumentRecovery *>(QStringLiteral("recovery"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

bool DocumentRecovery::adopt(const QString &claimed)
{
    if (!m_journal->adopt(claimed, m_name))
        return false;
    // Marks the entry as existing, so a save or a close removes it like one written here.
    m_mayExist = true;
    return true;
}

void DocumentRecovery::cancelCopy()
{
    m_steps.stop();
    m_snapshot.reset();
}

void DocumentRecovery::changed()
{
    // A copy in progress would mix the old content with the new.
    cancelCopy();
    if (m_doc.bChanged)
        m_idle.start(m_journal->idleMilliseconds());
}

void DocumentRecovery::forget()
{
    m_idle.stop();
    cancelCopy();
    // Otherwise the callback of a write still under way would call idle() again.
    m_again = false;
    if (m_mayExist) {
        m_journal->remove(m_name);
        m_mayExist = false;
    }
}

void DocumentRecovery::idle()
{
    if (!m_doc.bChanged || !m_journal->enabled())
        return;
    if (m_writing) {
        m_again = true;
        return;
    }
    RecoveryEntry description;
    description.title = m_doc.caption();
    // The path stays empty for an untitled document, which RestoreDocument takes as the sign to
    // keep the new window's own caption.
    if (!m_doc.isUntitled())
        description.path = m_doc.caption();
    // An untitled document keeps everything; Save As decides later what it becomes.
    description.type = m_doc.isUntitled() ? RichTextBox::RtfFile : modFileOperations::GetFileType(m_doc.caption());
    m_snapshot = std::make_shared<RecoverySnapshot>(*m_doc.rtfText, description);
    m_steps.start();
}

void DocumentRecovery::step()
{
    if (!m_snapshot || m_snapshot->lost()) {
        cancelCopy();
        return;
    }
    if (!m_snapshot->step(kStepBudgetNanoseconds))
        return;
    m_steps.stop();
    // The move leaves m_snapshot null, so an edit during the write cannot reset the copy being
    // encoded; the lambda below keeps it alive.
    std::shared_ptr<RecoverySnapshot> snapshot = std::move(m_snapshot);
    m_writing = true;
    // Set before the write finishes, so closing the window meanwhile still asks for the entry's
    // removal.
    m_mayExist = true;
    // The window may be gone when the callback runs.
    QPointer<DocumentRecovery> self(this);
    m_journal->write(
        m_name, [snapshot] { return snapshot->encode(); },
        [self](bool) {
            if (!self)
                return;
            self->m_writing = false;
            if (self->m_again) {
                self->m_again = false;
                self->idle();
            }
        });
}

bool RestoreDocument(DocumentHost &mdi, const RecoveryJournal::Found &found)
{
    frmDocument *doc = modDocument::CreateNewDocument(mdi);
    if (!doc)
        return false;
    return RunReported(mdi.hostWidget(), QStringLiteral("modDocument\\RestoreDocument"), [&] {
        const RecoveryEntry &entry = found.entry;
        if (entry.type == RichTextBox::TextFile) {
            doc->rtfText->LoadText(DecodedText{entry.text(), entry.format, entry.lineEnds});
        } else {
            doc->rtfText->LoadRtf(entry.content);
            doc->rtfText->setTextFormat(entry.format);
        }
        if (!entry.path.isEmpty())
            doc->setCaption(entry.path);
        doc->bChanged = true;
        // Reached only if loading did not throw, so a failed restore does not take over the
        // claimed entry.
        if (DocumentRecovery *recovery = DocumentRecovery::of(doc))
            recovery->adopt(found.name);
    });
}
