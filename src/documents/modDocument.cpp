#include "modDocument.h"

#include "RichTextBox.h"
#include "ReportError.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmMsgBox.h"
#include "modFileOperations.h"

#include <QMdiArea>

namespace modDocument {

frmDocument *CreateNewDocument(frmMDI &mdi)
{
    frmDocument *doc = nullptr;
    RunReported(mdi, QStringLiteral("modDocument/CreateNewDocument"), [&] {
        doc = new frmDocument(mdi);
        ++mdi.documentCounter;
        doc->setCaption(QStringLiteral("Document ") + QString::number(mdi.documentCounter));
        mdi.mdiArea()->addSubWindow(doc);
        // Showing the first document window shows the main window too.
        if (!mdi.isVisible())
            mdi.show();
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

bool SaveDocument(frmMDI &mdi, frmDocument *doc)
{
    if (!doc)
        return false;
    // Saving an untitled document needs the Save As dialog.
    if (doc->isUntitled())
        return false;
    return RunReported(mdi, QStringLiteral("modDocument/SaveDocument"), [&] {
        const QString path = doc->caption();
        doc->rtfText->SaveFile(path, modFileOperations::GetFileType(path));
        doc->bChanged = false;
    });
}

} // namespace modDocument

namespace modDocument {

namespace {

bool requireDocument(frmMDI &mdi)
{
    if (mdi.activeDocument())
        return true;
    ShowMessageBox(mdi, QStringLiteral("No open documents !"), QStringLiteral("Quillora"), 1, -1);
    return false;
}

} // namespace

void RunFileCommand(frmMDI &mdi, Cmd cmd, QAction *source)
{
    Q_UNUSED(source);
    switch (cmd) {
    case Cmd::FileClose:
        if (requireDocument(mdi))
            mdi.activeDocument()->close();
        break;
    case Cmd::FileCloseAll:
        // Close All ends at the first Cancel.
        if (requireDocument(mdi)) {
            for (frmDocument *doc : mdi.documents())
                if (!doc->close())
                    break;
        }
        break;
    default:
        break;
    }
}

} // namespace modDocument
