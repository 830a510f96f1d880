/*
 * Keeps the stored values, the window's list and the numbered menu items in step. A save rewrites
 * the stored slots from a changed copy of the list, then GetMRUList loads them again and
 * ShowMRUList redraws the menu from the result. Each visible menu item carries its full path as
 * data, and OpenMRUItem works from that path, not from the shortened text.
 */
#include "modMRU.h"

#include "LoadProgress.h"
#include "RichTextBox.h"
#include "ReportError.h"
#include "frmDocument.h"
#include "DocumentHost.h"
#include "frmMsgBox.h"
#include "modDocument.h"
#include "modFileOperations.h"
#include "modRegistry.h"

#include <QAction>
#include <QCoreApplication>

namespace modMRU {

namespace {

constexpr int kEntries = 8;
const QString kKey = QStringLiteral("Software\\Quillora\\MRUList");

QString valueName(int slot)
{
    return QStringLiteral("Name") + QString::number(slot);
}

// Throws instead of returning null, so callers use the result unchecked.
QAction *item(DocumentHost &mdi, int slot)
{
    const QByteArray name = "mnuFileMRUItem" + QByteArray::number(slot);
    QAction *act = mdi.action(name.constData());
    if (!act)
        throw AppError(AppError::InvalidArgument);
    return act;
}

} // namespace

void GetMRUList(DocumentHost &mdi)
{
    RunReported(mdi.hostWidget(), QStringLiteral("modMRU\\GetMRUList"), [&] {
        QStringList list;
        for (int slot = 1; slot <= kEntries; ++slot) {
            const QString path =
                modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kKey, valueName(slot), QString());
            // Unused slots are stored as empty strings and drop out here. The list closes up: if
            // just Name1 and Name3 are filled, they become entries 1 and 2.
            if (path.size() > 2)
                list << path;
        }
        // Assigned after the last read, so an exception part way leaves the previous list whole.
        mdi.recentFiles() = list;
    });
    ShowMRUList(mdi);
}

void ShowMRUList(DocumentHost &mdi)
{
    RunReported(mdi.hostWidget(), QStringLiteral("modMRU\\ShowMRUList"), [&] {
        const int count = int(std::min<qsizetype>(mdi.recentFiles().size(), kEntries));
        for (int slot = 1; slot <= count; ++slot) {
            QAction *act = item(mdi, slot);
            // Slots count from 1 and the list from 0: slot 3 shows entry 2.
            const QString path = mdi.recentFiles().at(slot - 1);
            // An ampersand in a file name is shown, not taken as the item's access key.
            act->setText(QString::number(slot) + QStringLiteral(". ")
                         + modFileOperations::GetFTitle(path).replace(QLatin1Char('&'), QLatin1String("&&")));
            act->setData(path);
            act->setVisible(true);
        }
        for (int slot = count + 1; slot <= kEntries; ++slot)
            item(mdi, slot)->setVisible(false);
        // Once the list has held an entry the placeholder stays hidden.
        if (count > 0)
            if (QAction *placeholder = mdi.action("mnuFileMRUTemp"))
                placeholder->setVisible(false);
    });
}

void SaveMRUFile(DocumentHost &mdi, const QString &path)
{
    const bool stored = RunReported(mdi.hostWidget(), QStringLiteral("modMRU\\SaveMRUFile"), [&] {
        QStringList list = mdi.recentFiles();
        // Paths compare as the file system compares them: exactly.
        const qsizetype limit = std::min<qsizetype>(list.size(), kEntries);
        // Taking out the earlier entry moves the path instead of doubling it: saving B into A, B,
        // C gives B, A, C.
        for (qsizetype i = 0; i < limit; ++i) {
            if (list.at(i) == path) {
                list.removeAt(i);
                break;
            }
        }
        list.prepend(path);
        while (list.size() > kEntries)
            list.removeLast();
        // Slots past the end are overwritten with empty strings, or old paths would return on the
        // next read. With three entries, Name4 to Name8 are emptied.
        for (int slot = 1; slot <= kEntries; ++slot)
            modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kKey, valueName(slot),
                                        slot <= list.size() ? list.at(slot - 1) : QString());
    });
    if (stored)
        GetMRUList(mdi);
}

void OpenMRUItem(DocumentHost &mdi, QAction *item)
{
    if (!item)
        return;
    const QString path = item->data().toString();
    // Checked before a window is created, so a missing file leaves no empty document behind. Its
    // entry stays in the list.
    if (!modDocument::FileExists(path)) {
        ShowMessageBox(mdi.hostWidget(), QCoreApplication::translate("modMRU", "File doesn't exists!"),
                       QCoreApplication::translate("modMRU", "Quillora - MRUItem"), 0, -1);
        return;
    }
    frmDocument *doc = modDocument::CreateNewDocument(mdi);
    if (!doc)
        return;
    // A file that fails to load leaves the new window open and untitled.
    RunReported(mdi.hostWidget(), QStringLiteral("frmMDI\\mnuFileMRUItem_Click"), [&] {
        if (!LoadFileWithProgress(mdi.hostWidget(), *doc->rtfText, path, modFileOperations::GetFileType(path)))
            return;
        doc->setCaption(path);
        doc->bChanged = false;
    });
}

} // namespace modMRU
