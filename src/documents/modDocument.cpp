#include "modDocument.h"

#include "CommandState.h"
#include "FileIO.h"
#include "LoadProgress.h"
#include "RichTextBox.h"
#include "ReportError.h"
#include "frmDocument.h"
#include "DocumentHost.h"
#include "frmMsgBox.h"
#include "modFileOperations.h"
#include "modMRU.h"
#include "PlainTextLoss.h"
#include "qlCmDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

namespace modDocument {

frmDocument *CreateNewDocument(DocumentHost &mdi)
{
    frmDocument *doc = nullptr;
    RunReported(mdi.hostWidget(), QStringLiteral("modDocument/CreateNewDocument"), [&] {
        doc = new frmDocument(mdi);
        mdi.documentCreated(doc);
        doc->setCaption(QStringLiteral("Document ") + QString::number(mdi.nextDocumentNumber()));
        mdi.mdiArea()->addSubWindow(doc);
        // Showing the first document window shows the main window too.
        if (!mdi.hostWidget()->isVisible())
            mdi.hostWidget()->show();
        // A new window takes a good share of the client area, cascaded from the last one.
        const QSize area = mdi.mdiArea()->viewport()->size();
        if (area.width() > 200 && area.height() > 150) {
            const int offset = 24 * ((mdi.mdiArea()->subWindowList().size() - 1) % 8);
            doc->setGeometry(offset, offset, area.width() * 3 / 4, area.height() * 3 / 4);
        } else {
            doc->resize(600, 400);
        }
        switch (doc->initialState()) {
        case 1:
            doc->showMinimized();
            break;
        case 2:
            doc->showMaximized();
            break;
        default:
            doc->show();
            break;
        }
        mdi.mdiArea()->setActiveSubWindow(doc);
    });
    return doc;
}

} // namespace modDocument

namespace modDocument {

namespace {

// The texts of this file, for translation.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(modDocument)
};

// Description and pattern pairs; a translation changes the descriptions only.
QString fileFilter()
{
    return QCoreApplication::translate("modDocument",
                                       "Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|Log Files (*.log)|*.log|"
                                       "Batch Files (*.bat)|*.bat|INI Files (*.ini)|*.ini|All Files (*.*)|*.*|");
}

bool isCancel(const AppError &error)
{
    return error.number() == AppError::CancelSelected;
}

// Runs a routine as its own error handler does: a failure ends it and is reported under its source name;
// with cancelEndsSilently, the dialog's cancel error ends it without a word. Returns whether it ran through.
template<typename F>
bool runRoutine(DocumentHost &mdi, const QString &source, bool cancelEndsSilently, F &&routine)
{
    try {
        routine();
        return true;
    } catch (const AppError &error) {
        if (!(cancelEndsSilently && isCancel(error)))
            ReportError(mdi.hostWidget(), source, error);
    } catch (...) {
        ReportError(mdi.hostWidget(), source, CurrentFailure());
    }
    return false;
}

// A document that holds formatting is saved as plain text only once the user agrees, once per document;
// No and Cancel end the save. Returns whether the save may go on.
bool agreeToLoseFormatting(DocumentHost &mdi, frmDocument *doc)
{
    if (doc->plainTextAgreed
        || !PlainTextLoss::holdsFormatting(*doc->rtfText->document(), doc->rtfText->palette().color(QPalette::Text)))
        return true;
    const MsgAnswer answer = ShowMessageBox(
        mdi.hostWidget(),
        Text::tr("The document ") + doc->caption()
            + Text::tr(" holds formatting that plain text cannot keep (fonts, colours, pictures, tables or lists).\r\n")
            + Text::tr("Do you want to save it as plain text ?"),
        Text::tr("Quillora - Save"), 1, 0);
    if (answer != MsgAnswer::Yes)
        return false;
    doc->plainTextAgreed = true;
    return true;
}

// A plain text save first asks about formatting it would lose. A plain text file whose text no longer fits
// its encoding (Windows-1252) is written only once the user agrees to UTF-8; nothing is ever replaced by
// '?'. Returns whether the save may go on.
bool agreeToEncoding(DocumentHost &mdi, frmDocument *doc, int type)
{
    if (type != RichTextBox::TextFile)
        return true;
    if (!agreeToLoseFormatting(mdi, doc))
        return false;
    const std::optional<TextCodec::Unfit> unfit = doc->rtfText->PlainTextUnfit();
    if (!unfit)
        return true;
    const QString shown = QString::fromUcs4(&unfit->character, 1);
    const QString code = QStringLiteral("U+%1").arg(uint(unfit->character), 4, 16, QLatin1Char('0')).toUpper();
    const MsgAnswer answer = ShowMessageBox(
        mdi.hostWidget(),
        Text::tr("The character ") + shown + QStringLiteral(" (") + code + Text::tr(") on line ")
            + QString::number(unfit->line) + Text::tr(" cannot be saved as Windows-1252.\r\n")
            + Text::tr("Do you want to save the file as UTF-8 ?"),
        Text::tr("Quillora - Save"), 1, 0);
    if (answer != MsgAnswer::Yes)
        return false;
    TextFormat format = doc->rtfText->textFormat();
    format.encoding = TextFormat::Encoding::Utf8;
    format.byteOrderMark = false;
    doc->rtfText->setTextFormat(format);
    return true;
}

QString changedOnDiskText(const QString &path)
{
    return Text::tr("The file ") + path
           + Text::tr(" has been changed on disk since it was opened or saved here.\r\n");
}

// A save over the document's own file that another program has changed since it was loaded or saved
// happens only once the user agrees. Returns whether the save may go on.
bool agreeToOverwrite(DocumentHost &mdi, frmDocument *doc, const QString &path)
{
    FileIO::FileStamp disk;
    if (path != doc->rtfText->filePath() || !doc->FileChangedOnDisk(&disk))
        return true;
    doc->setToldAbout(disk);
    return ShowMessageBox(mdi.hostWidget(), changedOnDiskText(path) + Text::tr("Do you want to overwrite it ?"),
                          Text::tr("Quillora - Save"), 1, 0)
           == MsgAnswer::Yes;
}

// False when the user cancelled the load: the window is as it was.
bool loadDocument(DocumentHost &mdi, frmDocument *doc, const QString &path, int type)
{
    if (!LoadFileWithProgress(mdi.hostWidget(), *doc->rtfText, path, type))
        return false;
    // Loading raises Change: the caption first, then the flag.
    doc->setCaption(path);
    doc->bChanged = false;
    return true;
}

} // namespace

void OpenDocument(DocumentHost &mdi)
{
    runRoutine(mdi, QStringLiteral("modDocument/OpenDocument"), true, [&] {
        qlCmDlg &dlg = mdi.commonDialog();
        dlg.setDialogTitle(Text::tr("Select file(s) to open"));
        dlg.setFilter(fileFilter());
        dlg.setFilterIndex(1);
        dlg.setCancelError(true);
        dlg.setMultiSelect(true);
        dlg.ShowOpen();
        const int count = dlg.FileCount();
        for (int i = 1; i <= count; ++i) {
            const int type = modFileOperations::GetFileType(dlg.cFileTitle(i));
            frmDocument *doc = CreateNewDocument(mdi);
            // Its own failure is reported already; the files after it are not opened.
            if (!doc)
                return;
            // A file that fails to load leaves its new window open, empty and untitled; so does a load
            // the user cancels, which also leaves the files after it unopened.
            if (!loadDocument(mdi, doc, dlg.cFileName(i), type))
                return;
            modMRU::SaveMRUFile(mdi, dlg.cFileName(i));
        }
    });
}

bool SaveDocument(DocumentHost &mdi, frmDocument *doc)
{
    if (!doc)
        return false;
    if (doc->isUntitled())
        return SaveDocumentAs(mdi, doc);
    bool written = false;
    runRoutine(mdi, QStringLiteral("modDocument/SaveDocument"), false, [&] {
        const QString path = doc->caption();
        const int type = modFileOperations::GetFileType(path);
        if (!agreeToOverwrite(mdi, doc, path) || !agreeToEncoding(mdi, doc, type))
            return;
        doc->rtfText->SaveFile(path, type);
        doc->bChanged = false;
        written = true;
    });
    return written;
}

bool SaveDocumentAs(DocumentHost &mdi, frmDocument *doc)
{
    if (!doc)
        return false;
    bool written = false;
    runRoutine(mdi, QStringLiteral("modDocument/SaveDocumentAs"), true, [&] {
        qlCmDlg &dlg = mdi.commonDialog();
        dlg.setDialogTitle(Text::tr("Save As"));
        dlg.setFilter(fileFilter());
        dlg.setFilterIndex(1);
        dlg.setCancelError(true);
        dlg.setDefaultFilename(modFileOperations::GetFTitle(doc->caption()));
        dlg.ShowSave();
        const QString path = dlg.cFileName(1);
        const int type = modFileOperations::GetFileType(dlg.cFileTitle(1));
        if (!agreeToOverwrite(mdi, doc, path) || !agreeToEncoding(mdi, doc, type))
            return;
        doc->rtfText->SaveFile(path, type);
        doc->setCaption(path);
        doc->bChanged = false;
        written = true;
        modMRU::SaveMRUFile(mdi, path);
    });
    return written;
}

void SaveAllDocuments(DocumentHost &mdi)
{
    runRoutine(mdi, QStringLiteral("modDocument/SaveAllDocuments"), false, [&] {
        for (;;) {
            frmDocument *doc = mdi.activeDocument();
            if (!doc) {
                const QList<frmDocument *> docs = mdi.documents();
                if (docs.isEmpty())
                    return;
                doc = docs.first();
            }
            if (doc->bChanged) {
                if (doc->isUntitled()) {
                    qlCmDlg &dlg = mdi.commonDialog();
                    dlg.setDialogTitle(Text::tr("Save As"));
                    dlg.setFilter(fileFilter());
                    dlg.setCancelError(false);
                    dlg.setDefaultFilename(doc->caption());
                    dlg.ShowSave();
                    // A cancelled dialog writes nothing and ends Save All; that document and the rest stay.
                    if (!dlg.lastAccepted())
                        return;
                    const QString path = dlg.cFileName(1);
                    const int type = modFileOperations::GetFileType(dlg.cFileTitle(1));
                    // Declined: nothing written, that document and the rest stay open.
                    if (!agreeToOverwrite(mdi, doc, path) || !agreeToEncoding(mdi, doc, type))
                        return;
                    doc->rtfText->SaveFile(path, type);
                    doc->setCaption(path);
                } else {
                    const QString path = doc->caption();
                    const int type = modFileOperations::GetFileType(path);
                    if (!agreeToOverwrite(mdi, doc, path) || !agreeToEncoding(mdi, doc, type))
                        return;
                    doc->rtfText->SaveFile(path, type);
                }
                doc->bChanged = false;
            }
            // Unchanged documents close without being written. The close prompt does not ask now.
            if (!doc->close())
                return;
        }
    });
}

void SaveSelectionAs(DocumentHost &mdi, frmDocument *doc)
{
    if (!doc)
        return;
    runRoutine(mdi, QStringLiteral("modDocument\\SaveSelectionAs"), true, [&] {
        mdi.scratchText()->setText(QString());
        // Through the clipboard, so that the copy keeps its formatting; the clipboard keeps the selection.
        // With nothing selected the clipboard's older content must not end up in the file.
        if (doc->rtfText->SelLength() > 0) {
            doc->rtfText->Copy();
            mdi.scratchText()->Paste();
        }
        qlCmDlg &dlg = mdi.commonDialog();
        dlg.setDialogTitle(Text::tr("Save Selection As"));
        dlg.setFilter(fileFilter());
        dlg.setFilterIndex(1);
        dlg.setCancelError(true);
        dlg.setDefaultFilename(modFileOperations::GetFTitle(doc->caption()));
        dlg.ShowSave();
        mdi.scratchText()->SaveFile(dlg.cFileName(1), modFileOperations::GetFileType(dlg.cFileTitle(1)));
    });
}

void RevertDocument(DocumentHost &mdi, frmDocument *doc)
{
    if (!doc || doc->isUntitled() || !doc->bChanged)
        return;
    runRoutine(mdi, QStringLiteral("modDocument\\RevertDocument"), false, [&] {
        const QString path = doc->caption();
        const MsgAnswer answer = ShowMessageBox(mdi.hostWidget(),
                           Text::tr("Do you want to revert [") + path + Text::tr("] to last saved version ?"),
                       Text::tr("Quillora - Revert"), 1, 0);
        if (answer != MsgAnswer::Yes)
            return;
        // A cancelled load keeps the changed text.
        if (LoadFileWithProgress(mdi.hostWidget(), *doc->rtfText, path, modFileOperations::GetFileType(path)))
            doc->bChanged = false;
    });
}

void CheckFileOnDisk(DocumentHost &mdi, frmDocument *doc)
{
    FileIO::FileStamp disk;
    if (!doc || !doc->FileChangedOnDisk(&disk) || disk == doc->toldAbout())
        return;
    doc->setToldAbout(disk);
    const QString path = doc->rtfText->filePath();
    const MsgAnswer answer = ShowMessageBox(
        mdi.hostWidget(),
        changedOnDiskText(path)
            + (doc->bChanged ? Text::tr("Do you want to reload it and lose your changes ?")
                             : Text::tr("Do you want to reload it ?")),
        Text::tr("Quillora"), 1, 0);
    if (answer != MsgAnswer::Yes) {
        // Kept: the text is no longer what the file holds, so closing asks to save it.
        doc->bChanged = true;
        modGeneral::RefreshCommandState(mdi);
        return;
    }
    runRoutine(mdi, QStringLiteral("modDocument\\CheckFileOnDisk"), false, [&] {
        doc->rtfText->LoadFile(path, modFileOperations::GetFileType(path));
        doc->bChanged = false;
    });
    modGeneral::RefreshCommandState(mdi);
}

bool FileExists(const QString &path)
{
    // Only a regular file: opening a FIFO for reading would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

namespace {

// The active document, or when none is active the window on top of the others.
frmDocument *frontDocument(DocumentHost &mdi)
{
    if (frmDocument *doc = mdi.activeDocument())
        return doc;
    const QList<QMdiSubWindow *> stack = mdi.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (auto *doc = qobject_cast<frmDocument *>(*it))
            return doc;
    return nullptr;
}

} // namespace

void CloseAllDocuments(DocumentHost &mdi)
{
    // The active window each time, so the prompts come in the order the user sees the windows; the first
    // Cancel ends Close All.
    while (frmDocument *doc = frontDocument(mdi))
        if (!doc->close())
            break;
}

} // namespace modDocument
