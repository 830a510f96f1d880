#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QUrl>

class RichTextBox;
class DocumentHost;
class frmDocument;

// A document's modified flag: read and written as a bool (doc->bChanged = true), while every write goes
// through frmDocument::setChanged, which announces a new value.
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

    RichTextBox *rtfText;
    ModifiedFlag bChanged{*this};
    void setChanged(bool changed);

    QString caption() const { return windowTitle(); }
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

Q_SIGNALS:
    // The modified flag took the other value; the main window refreshes the commands that follow it.
    void modifiedChanged(bool changed);
    void lineNumberChanged(const QString &text);
    void lineCountChanged(const QString &text);
    void overwriteChanged(bool overwrite);
    // Local files dropped on the text: the main window opens each in a window of its own.
    void filesDropped(const QList<QUrl> &urls);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterKeyOrSelection();
    void showOverwrite();

    DocumentHost &m_mdi;
    int m_initialState = 0;
    // What the last refresh saw, so a key that both edits and moves the caret refreshes once.
    struct Seen
    {
        int revision = -1;
        int position = -1;
        int anchor = -1;
        bool operator==(const Seen &) const = default;
    } m_seen;
    // Whether the mouse press under way has refreshed the command state yet.
    bool m_pressRefreshed = false;
};
