#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class DocumentHost;
class QAction;
class QToolBar;
class RichTextBox;
class frmDocument;
class frmFScreenB;

// Full-screen editing: the active document's content, with its formatting and pictures, is carried into
// FSRTB on a borderless window that covers the screen, and carried back into the document when the small
// "Full Screen" window's button ends the mode. The content travels inside the program (RichTextBox
// copies), so another program taking the clipboard meanwhile cannot change it; the clipboard receives the
// same content on each transfer, as a copy and paste would leave it.
class frmFScreen : public QWidget
{
    Q_OBJECT

public:
    // View > Full Screen: enters the mode for the active document, if there is one. A failure is reported
    // under "frmMDI\mnuViewFullScreen_Click".
    static void Enter(DocumentHost &mdi);

    RichTextBox *FSRTB;
    // Set by every change of FSRTB, the content carried in included (an empty document carries none).
    bool bChanged = false;

    frmFScreenB *buttonWindow() const { return m_buttons; }

    // Ends the mode: closes this window, which carries the content back, then the button window.
    void Leave();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmFScreen(DocumentHost &mdi, frmDocument *doc);
    void carryBack();

    DocumentHost &m_mdi;
    QPointer<frmDocument> m_doc;
    QPointer<frmFScreenB> m_buttons;
    bool m_carried = false;
};

// The small window kept above all others whose one button ends full-screen editing. It has no Close.
class frmFScreenB : public QDialog
{
    Q_OBJECT

public:
    explicit frmFScreenB(frmFScreen *owner);

    QToolBar *tbrFull;
    // Runs a button of tbrFull by its key: "FullScreen" ends the mode, any other key does nothing.
    void buttonClick(const QString &key);
    // Closes the window for good (its own close event is refused otherwise).
    void closeForGood();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    frmFScreen *m_owner;
    bool m_closing = false;
};
