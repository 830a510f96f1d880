#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QUrl>

class RichTextBox;
class DocumentHost;

// The changed flag of a document window. It reads and is assigned as a bool; every assignment also sets
// the window's modified mark, so the title and the Window menu show an unsaved document whoever clears
// or sets the flag.
class ChangedFlag
{
public:
    explicit ChangedFlag(QWidget &window) : m_window(window) {}
    ChangedFlag(const ChangedFlag &) = delete;
    ChangedFlag &operator=(const ChangedFlag &) = delete;
    ChangedFlag &operator=(bool changed)
    {
        m_changed = changed;
        if (m_window.isWindowModified() != changed)
            m_window.setWindowModified(changed);
        return *this;
    }
    operator bool() const { return m_changed; }

private:
    QWidget &m_window;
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
    ChangedFlag bChanged{*this};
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

Q_SIGNALS:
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
    QString m_caption;
    int m_initialState = 0;
    // What the last refresh saw, so a key that both edits and moves the caret refreshes once.
    struct Seen
    {
        int revision = -1;
        int position = -1;
        int anchor = -1;
        bool changed = false;
        bool operator==(const Seen &) const = default;
    } m_seen;
};
