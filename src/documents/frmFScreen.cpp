#include "frmFScreen.h"

#include "BundledIcon.h"
#include "DocumentHost.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "frmDocument.h"
#include "modApi.h"
#include "modDocument.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

void frmFScreen::Enter(DocumentHost &mdi)
{
    frmDocument *doc = mdi.activeDocument();
    if (!doc)
        return;
    RunReported(mdi.hostWidget(), QStringLiteral("frmMDI\\mnuViewFullScreen_Click"), [&] {
        // The document keeps its whole content selected, as Select All leaves it.
        doc->rtfText->selectAll();
        // What goes to the full-screen window is on the clipboard too, as a copy and paste leaves it;
        // the content itself is copied directly, so another program taking the clipboard meanwhile
        // cannot change what arrives.
        doc->rtfText->Copy();
        auto *window = new frmFScreen(mdi, doc);
        window->FSRTB->CopyContentFrom(*doc->rtfText);
        window->FSRTB->setSelStart(0);
        window->showFullScreen();
        window->m_buttons->show();
        window->activateWindow();
        window->FSRTB->setFocus();
    });
}

frmFScreen::frmFScreen(DocumentHost &mdi, frmDocument *doc)
    : QWidget(mdi.hostWidget(), Qt::Window | Qt::FramelessWindowHint), m_mdi(mdi), m_doc(doc)
{
    setObjectName(QStringLiteral("frmFScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Quillora - Full Screen"));
    FSRTB = new RichTextBox(this);
    FSRTB->setObjectName(QStringLiteral("FSRTB"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    FSRTB->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSRTB);
    if (QScreen *screen = mdi.hostWidget()->screen())
        setGeometry(screen->geometry());
    connect(FSRTB, &RichTextBox::Change, this, [this] { bChanged = true; });
    m_buttons = new frmFScreenB(this);
}

void frmFScreen::Leave()
{
    close();
    if (m_buttons)
        m_buttons->closeForGood();
}

void frmFScreen::closeEvent(QCloseEvent *event)
{
    carryBack();
    event->accept();
    // Closed some other way than the button (the window manager): the button window goes too.
    if (m_buttons)
        m_buttons->closeForGood();
}

void frmFScreen::carryBack()
{
    if (m_carried)
        return;
    m_carried = true;
    // Back to the document that entered the mode; if it was closed meanwhile, to the active one, or to a
    // new one, so the text typed here is never lost.
    frmDocument *doc = m_doc && m_mdi.documents().contains(m_doc) ? m_doc.data() : m_mdi.activeDocument();
    if (!doc)
        doc = modDocument::CreateNewDocument(m_mdi);
    if (!doc)
        return;
    if (bChanged) {
        FSRTB->selectAll();
        FSRTB->Copy();
        doc->rtfText->CopyContentFrom(*FSRTB);
        doc->rtfText->setSelStart(0);
        FSRTB->setText(QString());
    }
    doc->bChanged = true;
    // Editing goes on in the document, once this window is gone and the main window can be active.
    QWidget *host = m_mdi.hostWidget();
    QMdiArea *area = m_mdi.mdiArea();
    QTimer::singleShot(0, host, [host, area, target = QPointer<frmDocument>(doc)] {
        host->activateWindow();
        if (target && area->subWindowList().contains(target)) {
            area->setActiveSubWindow(target);
            target->rtfText->setFocus();
        }
    });
}

frmFScreenB::frmFScreenB(frmFScreen *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_owner(owner)
{
    setObjectName(QStringLiteral("frmFScreenB"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Full Screen"));
    tbrFull = new QToolBar(this);
    tbrFull->setObjectName(QStringLiteral("tbrFull"));
    tbrFull->setIconSize(QSize(24, 24));
    QAction *button = tbrFull->addAction(QIcon::fromTheme(QStringLiteral("view-restore"),
                                                          BundledIcon(QStringLiteral("fullscreen"))),
                                         tr("Close Full Screen"));
    button->setObjectName(QStringLiteral("FullScreen"));
    button->setData(QStringLiteral("FullScreen"));
    button->setToolTip(tr("Close Full Screen"));
    connect(button, &QAction::triggered, this, [this] { buttonClick(QStringLiteral("FullScreen")); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbrFull);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RemoveCloseMenuItem(this);
    modApi::SetTopMost(this);
    adjustSize();
    if (QScreen *screen = owner->screen())
        move(screen->geometry().center() - rect().center());
}

void frmFScreenB::buttonClick(const QString &key)
{
    if (key == QLatin1String("FullScreen") && m_owner)
        m_owner->Leave();
}

void frmFScreenB::closeForGood()
{
    if (m_closing)
        return;
    m_closing = true;
    modApi::SetNotTopMost(this);
    close();
}

void frmFScreenB::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void frmFScreenB::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog; the button is the only way out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
