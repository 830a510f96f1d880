#pragma once

#include "RecoveryJournal.h"

#include <memory>

class RichTextBox;

// A copy of a document for the crash journal. It is taken on the UI thread a slice at a time, each step
// bounded in time so that the editor never stalls, and encoded into an entry (our RTF, or the exact text
// of a plain text document) on any thread afterwards. The document must not change between two steps: a
// caller that sees a change drops the copy and starts again later.
class RecoverySnapshot
{
public:
    // description gives the title, path and type; the format and the content come from box.
    RecoverySnapshot(const RichTextBox &box, const RecoveryEntry &description);
    ~RecoverySnapshot();
    RecoverySnapshot(const RecoverySnapshot &) = delete;
    RecoverySnapshot &operator=(const RecoverySnapshot &) = delete;

    // Copies slices for about budgetNanoseconds (at least one); true once the whole document is copied.
    bool step(qint64 budgetNanoseconds);
    bool done() const;
    // The document went away before the copy was complete: it never will be.
    bool lost() const;
    // How many characters a slice takes at least (a table always goes whole into one slice), and how many
    // one copy of slices holds before the next slice goes into another.
    void setSliceLength(int characters);
    void setCopyLength(int characters);

    // The entry, once done() is true; the copy is used up. Runs on any thread.
    RecoveryEntry encode();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
