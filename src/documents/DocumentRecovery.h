#pragma once

#include "RecoveryJournal.h"

#include <QObject>
#include <QTimer>
#include <memory>

class DocumentHost;
class RecoverySnapshot;
class frmDocument;

// The crash journal of one document window. While the document has unsaved changes, its content goes
// into the journal once no change came for the journal's idle time: a copy is taken a slice at a time on
// the UI thread, then encoded and written on the journal's writer thread. The entry is removed when the
// document is no longer changed (saved, reverted, loaded) and when the window closes.
class DocumentRecovery : public QObject
{
    Q_OBJECT

public:
    DocumentRecovery(frmDocument &doc, std::shared_ptr<RecoveryJournal> journal);
    // A window that closes leaves no entry.
    ~DocumentRecovery() override;

    static DocumentRecovery *of(const frmDocument *doc);
    QString entryName() const { return m_name; }
    // A claimed entry (RecoveryJournal::claimStale) becomes this document's.
    bool adopt(const QString &claimed);

private:
    void changed();
    void forget();
    void idle();
    void step();
    void cancelCopy();

    frmDocument &m_doc;
    std::shared_ptr<RecoveryJournal> m_journal; // shared: the last window to close may outlive the main window's
    QString m_name;
    QTimer m_idle;
    QTimer m_steps;
    std::shared_ptr<RecoverySnapshot> m_snapshot;
    bool m_writing = false;  // a write is with the journal
    bool m_again = false;    // the idle time passed again meanwhile
    bool m_mayExist = false; // an entry was written or asked for
};

// Opens a journal entry in a new document window: changed, under its file's path (an untitled one under a
// new number), with its encoding and line ends, and the entry becomes that window's. A failure is reported
// and false returned.
bool RestoreDocument(DocumentHost &mdi, const RecoveryJournal::Found &found);
