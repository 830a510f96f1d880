#pragma once

#include "FileIO.h"

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QUrl>

class RichTextBox;
class DocumentHost;
class DocumentWatcher;
class frmDocument;

// A document's modified flag: read and written as a bool (doc->bChanged = true), while every write goes
// through frmDocument::setChanged, which sets the window's modified mark (the title and the Window menu
// show an unsaved document) and announces a new value.
class ModifiedFlag
{
public:
    explicit ModifiedFlag(frmDocument &doc) : m_doc(doc) {}
    ModifiedFlag(const ModifiedFlag &) = delete;
    ModifiedFlag &operator=(const ModifiedFlag &other) { return *this = bool(other); }
    ModifiedFlag &operator=(bool changed);
    operator bool() const { return m_changed; }

private:
    friend class frmDocument;
    frmDocument &m_doc;
    bool m_changed = false;
};

// One open document: a child window of the main window holding one rich text control. Its caption is
// its identity: the file's full path, or "Document " and a number while it has never been saved.
class frmDocument : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit frmDocument(DocumentHost &mdi);
    ~frmDocument() override;

    RichTextBox *rtfText;
    ModifiedFlag bChanged{*this};
    void setChanged(bool changed);
    // The user agreed once to save this document as plain text, losing its formatting.
    bool plainTextAgreed = false;

    // The caption exactly as set; the window title adds the modified mark's placeholder to it.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // A caption whose first eight characters are exactly "Document" is untitled.
    bool isUntitled() const;
    static bool isUntitledCaption(const QString &caption);

    // Window state read from "Document State" at creation: 0 normal, 1 minimized, 2 maximized.
    int initialState() const { return m_initialState; }

    // Activation of the window as the active child of the main window.
    void Activate();

    // The caret's line and the line count as the status bar shows them ("1,234"): announced through
    // lineNumberChanged and lineCountChanged.
    void ShowLineNumber();
    void ShowLineCount();

    // Whether the file the text was loaded from or last saved to has been changed or replaced on disk since
    // (by another program, or in another window); disk, when given, receives what is there now. A file
    // that is gone is no change: nothing would be overwritten or could be reloaded.
    bool FileChangedOnDisk(FileIO::FileStamp *disk = nullptr) const;
    // The version on disk the user was last told about, so that one change is told once.
    const FileIO::FileStamp &toldAbout() const { return m_toldAbout; }
    void setToldAbout(const FileIO::FileStamp &disk) { m_toldAbout = disk; }

Q_SIGNALS:
    // The modified flag took the other value; the main window refreshes the commands that follow it.
    void modifiedChanged(bool changed);
    void lineNumberChanged(const QString &text);
    void lineCountChanged(const QString &text);
    void overwriteChanged(bool overwrite);
    // Local files dropped on the text: the main window opens each in a window of its own.
    void filesDropped(const QList<QUrl> &urls);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterKeyOrSelection();
    void showOverwrite();
    // Watches the file just read or written; the watch of a file that a rename replaced is renewed.
    void watchFile();
    void onFileChanged(const QString &path);
    // Once the current event is done: tells about a change on disk if this window is the active one.
    void noticeSoon();

    DocumentHost &m_mdi;
    QString m_caption;
    int m_initialState = 0;
    QPointer<DocumentWatcher> m_watcher;
    QString m_watchedPath;
    FileIO::FileStamp m_toldAbout;
    bool m_noticeQueued = false;
    // What the last refresh saw, so a key that both edits and moves the caret refreshes once.
    struct Seen
    {
        const void *document = nullptr; // a load puts in another, whose revisions start again
        int revision = -1;
        int position = -1;
        int anchor = -1;
        bool operator==(const Seen &) const = default;
    } m_seen;
    // Whether the mouse press under way has refreshed the command state yet.
    bool m_pressRefreshed = false;
};
