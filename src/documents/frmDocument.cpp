#include "frmDocument.h"

#include "CommandState.h"
#include "RichTextBox.h"
#include "DocumentHost.h"
#include "DocumentWatcher.h"
#include "frmMsgBox.h"
#include "modDocument.h"
#include "modEditing.h"
#include "modRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

bool offersLocalFiles(const QMimeData *data)
{
    // One local file among the URLs is enough; the drop then announces the whole list.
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
    // The system locale may be set to omit separators, so that option is cleared: 1234 becomes
    // "1,234" under an English locale.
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
    rtfText->setAccessibleName(tr("Document text"));
    setWidget(rtfText);
    setWindowIcon(QIcon::hasThemeIcon(QStringLiteral("text-x-generic")) ? QIcon::fromTheme(QStringLiteral("text-x-generic"))
                                                                         : mdi.hostWidget()->windowIcon());

    connect(rtfText, &RichTextBox::Change, this, [this] { bChanged = true; });
    connect(rtfText, &RichTextBox::KeyPress, this, [this](int) { afterKeyOrSelection(); });
    connect(rtfText, &RichTextBox::SelChange, this, [this] { afterKeyOrSelection(); });
    connect(rtfText, &RichTextBox::MouseDown, this, [this](Qt::MouseButton button, const QPoint &globalPos) {
        if (button == Qt::RightButton && m_mdi.popupMenu())
            m_mdi.popupMenu()->popup(globalPos);
        // A press that moved the caret has refreshed through the selection change already.
        if (!m_pressRefreshed)
            modGeneral::RefreshCommandState(m_mdi);
    });
    rtfText->installEventFilter(this);
    rtfText->viewport()->installEventFilter(this);
    modEditing::AttachDocument(m_mdi, *this);

    // Another program changing the file: noticed by the watcher, and by a look at the file whenever this
    // window or the main window is activated; told when this window is the active one.
    m_watcher = &DocumentWatcher::of(mdi.hostWidget());
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &frmDocument::onFileChanged);
    connect(rtfText, &RichTextBox::FileTransferred, this, [this] {
        m_toldAbout = FileIO::FileStamp();
        watchFile();
    });
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
            noticeSoon();
    });

    // Load: the window state that the last closed document window had.
    bChanged = false;
    m_initialState = modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kSettingsKey,
                                                 QStringLiteral("Document State"), QStringLiteral("0"))
                         .trimmed()
                         .toInt();
    modGeneral::EnableAll(m_mdi);
}

ModifiedFlag &ModifiedFlag::operator=(bool changed)
{
    m_doc.setChanged(changed);
    return *this;
}

void frmDocument::setChanged(bool changed)
{
    if (bChanged.m_changed == changed)
        return;
    bChanged.m_changed = changed;
    setWindowModified(changed);
    Q_EMIT modifiedChanged(changed);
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
    // Case counts and only the start is compared: "Document 12" is untitled, while
    // "C:\Document.txt" begins with "C:\Docum" and is not.
    return caption.left(8) == QLatin1String("Document");
}

bool frmDocument::isUntitled() const
{
    return isUntitledCaption(caption());
}

void frmDocument::Activate()
{
    // No comparison with m_seen here: the commands may still reflect another document even when
    // nothing changed in this one.
    modGeneral::EnableAll(m_mdi);
    modGeneral::RefreshCommandState(m_mdi);
    ShowLineNumber();
    ShowLineCount();
}

bool frmDocument::FileChangedOnDisk(FileIO::FileStamp *disk) const
{
    const QString &path = rtfText->filePath();
    if (path.isEmpty())
        return false;
    const FileIO::FileStamp now = FileIO::stampOf(path);
    if (disk)
        *disk = now;
    return now.exists() && now != rtfText->fileStamp();
}

frmDocument::~frmDocument()
{
    // The main window may be going too: its watcher is reached through the pointer kept, never through it.
    if (m_watcher && !m_watchedPath.isEmpty())
        m_watcher->unwatch(m_watchedPath);
}

void frmDocument::watchFile()
{
    if (!m_watcher)
        return;
    const QString &path = rtfText->filePath();
    if (path != m_watchedPath) {
        if (!m_watchedPath.isEmpty())
            m_watcher->unwatch(m_watchedPath);
        m_watchedPath = path;
        m_watcher->watch(path);
    }
    m_watcher->renew(path);
}

void frmDocument::onFileChanged(const QString &path)
{
    if (path != m_watchedPath)
        return;
    // The file that was watched is gone (replaced or removed): the name is watched again when it is there.
    if (!m_watcher->files().contains(path))
        m_watcher->renew(path);
    noticeSoon();
}

void frmDocument::noticeSoon()
{
    if (m_noticeQueued)
        return;
    m_noticeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_noticeQueued = false;
        // Told in the window it concerns, and never over another box or dialog; a later activation
        // looks again.
        if (!isVisible() || m_mdi.activeDocument() != this || !m_mdi.hostWidget()->isActiveWindow()
            || QApplication::activeModalWidget())
            return;
        modDocument::CheckFileOnDisk(m_mdi, this);
    });
}

void frmDocument::ShowLineNumber()
{
    // The control counts lines from zero, so a caret on the first line gives 0 and is shown as
    // "1".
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
    // A typed character fires both the selection change and the key press: one refresh serves both. The
    // modified flag is not looked at here: its change refreshes through modifiedChanged.
    const QTextCursor cursor = rtfText->textCursor();
    const Seen now{rtfText->document(), rtfText->document()->revision(), cursor.position(), cursor.anchor()};
    if (now == m_seen)
        return;
    m_seen = now;
    m_pressRefreshed = true;
    modGeneral::RefreshCommandState(m_mdi);
    ShowLineNumber();
    ShowLineCount();
    showOverwrite();
}

void frmDocument::closeEvent(QCloseEvent *event)
{
    if (bChanged) {
        const MsgAnswer answer = ShowMessageBox(m_mdi.hostWidget(),
                       tr("The File ") + caption() + tr(" is changed !\r\n")
                           + tr("Do you want to save changes ?"),
                       tr("Quillora"), 1, 0);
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

bool frmDocument::event(QEvent *event)
{
    // The main window activated again (its children hear of it too), with this window as its document.
    if (event->type() == QEvent::WindowActivate && m_mdi.activeDocument() == this)
        noticeSoon();
    return QMdiSubWindow::event(event);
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
    case QEvent::MouseButtonPress:
        if (watched == rtfText->viewport())
            m_pressRefreshed = false;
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
