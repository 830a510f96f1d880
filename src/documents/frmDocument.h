#pragma once

#include <QMdiSubWindow>

class RichTextBox;
class frmMDI;

// One open document: a child window of the main window holding one rich text control. Its caption is
// its identity: the file's full path, or "Document " and a number while it has never been saved.
class frmDocument : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit frmDocument(frmMDI &mdi);

    RichTextBox *rtfText;
    bool bChanged = false;

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption);
    // A caption whose first eight characters are exactly "Document" is untitled.
    bool isUntitled() const;
    static bool isUntitledCaption(const QString &caption);

    // Window state read from "Document State" at creation: 0 normal, 1 minimized, 2 maximized.
    int initialState() const { return m_initialState; }

    // Activation of the window as the active child of the main window.
    void Activate();

    // Line panels of the main window's status bar.
    static void ShowLineNumber(frmMDI &mdi, RichTextBox *control);
    static void ShowLineCount(frmMDI &mdi, RichTextBox *control);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterKeyOrSelection();

    frmMDI &m_mdi;
    int m_initialState = 0;
};
