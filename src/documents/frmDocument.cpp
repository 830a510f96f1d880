#include "frmDocument.h"

#include "CommandState.h"
#include "RichTextBox.h"
#include "DocumentHost.h"
#include "frmMsgBox.h"
#include "modDocument.h"
#include "modEditing.h"
#include "modRegistry.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

bool offersLocalFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

// "###,###,###,###": digits grouped with the user's thousands separator.
QString groupedNumber(int n)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

} // namespace

frmDocument::frmDocument(DocumentHost &mdi) : QMdiSubWindow(nullptr), m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    rtfText = new RichTextBox(this);
    rtfText->setObjectName(QStringLiteral("rtfText"));
    rtfText->setAccessibleName(QStringLiteral("Document text"));
    setWidget(rtfText);
    setWindowIcon(QIcon::hasThemeIcon(QStringLiteral("text-x-generic")) ? QIcon::fromTheme(QStringLiteral("text-x-generic"))
                                                                         : mdi.hostWidget()->windowIcon());

    connect(rtfText, &RichTextBox::Change, this, [this] { bChanged = true; });
    connect(rtfText, &RichTextBox::KeyPress, this, [this](int) { afterKeyOrSelection(); });
    connect(rtfText, &RichTextBox::SelChange, this, [this] { afterKeyOrSelection(); });
    connect(rtfText, &RichTextBox::MouseDown, this, [this](Qt::MouseButton button, const QPoint &globalPos) {
        if (button == Qt::RightButton && m_mdi.popupMenu())
            m_mdi.popupMenu()->popup(globalPos);
        modGeneral::RefreshCommandState(m_mdi);
    });
    rtfText->installEventFilter(this);
    rtfText->viewport()->installEventFilter(this);
    modEditing::AttachDocument(m_mdi, *this);

    // Load: the window state that the last closed document window had.
    bChanged = false;
    m_initialState = modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kSettingsKey,
                                                 QStringLiteral("Document State"), QStringLiteral("0"))
                         .trimmed()
                         .toInt();
    modGeneral::EnableAll(m_mdi);
}

void frmDocument::setCaption(const QString &caption)
{
    m_caption = caption;
    // "[*]" is where the title shows the modified mark; one that the caption itself holds is doubled, which
    // the title shows as the text "[*]".
    setWindowTitle(QString(caption).replace(QLatin1String("[*]"), QLatin1String("[*][*]")) + QLatin1String("[*]"));
    rtfText->setAccessibleName(caption);
}

bool frmDocument::isUntitledCaption(const QString &caption)
{
    return caption.left(8) == QLatin1String("Document");
}

bool frmDocument::isUntitled() const
{
    return isUntitledCaption(caption());
}

void frmDocument::Activate()
{
    modGeneral::EnableAll(m_mdi);
    modGeneral::RefreshCommandState(m_mdi);
    ShowLineNumber();
    ShowLineCount();
}

void frmDocument::ShowLineNumber()
{
    Q_EMIT lineNumberChanged(groupedNumber(rtfText->LineFromChar(-1) + 1));
}

void frmDocument::ShowLineCount()
{
    Q_EMIT lineCountChanged(groupedNumber(rtfText->LineCount()));
}

void frmDocument::showOverwrite()
{
    Q_EMIT overwriteChanged(rtfText->overwriteMode());
}

void frmDocument::afterKeyOrSelection()
{
    // A typed character fires both the selection change and the key press: one refresh serves both.
    const QTextCursor cursor = rtfText->textCursor();
    const Seen now{rtfText->document()->revision(), cursor.position(), cursor.anchor(), bChanged};
    if (now == m_seen)
        return;
    m_seen = now;
    modGeneral::RefreshCommandState(m_mdi);
    ShowLineNumber();
    ShowLineCount();
    showOverwrite();
}

void frmDocument::closeEvent(QCloseEvent *event)
{
    if (bChanged) {
        const MsgAnswer answer = ShowMessageBox(m_mdi.hostWidget(),
                       QStringLiteral("The File ") + caption() + QStringLiteral(" is changed !\r\n")
                           + QStringLiteral("Do you want to save changes ?"),
                       QStringLiteral("Quillora"), 1, 0);
        if (answer == MsgAnswer::Cancel) {
            event->ignore();
            modGeneral::EnableAll(m_mdi);
            return;
        }
        if (answer == MsgAnswer::Yes) {
            // A Yes whose save did not happen (cancelled dialog, failed write) keeps the window open.
            if (!modDocument::SaveDocument(m_mdi, this)) {
                event->ignore();
                modGeneral::EnableAll(m_mdi);
                return;
            }
        }
        modGeneral::RefreshCommandState(m_mdi);
        modGeneral::DisableAll(m_mdi);
    }
    modGeneral::RefreshCommandState(m_mdi);
    modGeneral::DisableAll(m_mdi);
    if (!isMinimized())
        modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kSettingsKey,
                                    QStringLiteral("Document State"),
                                    QString::number(isMaximized() ? 2 : 0));
    QMdiSubWindow::closeEvent(event);
}

bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == rtfText) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                rtfText->setOverwriteMode(!rtfText->overwriteMode());
                showOverwrite();
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        if (watched == rtfText)
            showOverwrite();
        break;
    // Files dragged onto the text open in windows of their own, as when dropped on the main window.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (offersLocalFiles(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (offersLocalFiles(drop->mimeData())) {
            drop->acceptProposedAction();
            Q_EMIT filesDropped(drop->mimeData()->urls());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}
