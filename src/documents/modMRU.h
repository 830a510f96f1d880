#pragma once

class QAction;
class QString;
class DocumentHost;

// The recent-files list: up to eight paths, most recent first, stored as Name1 to Name8 under
// Software\Quillora\MRUList and mirrored in frmMDI::MRUList and the File menu's "Recent Files" items.
// The store is the source of truth: every change is written first and then read back.
namespace modMRU {

// Rebuilds MRUList from the stored values (entries of two characters or fewer are dropped) and the menu.
void GetMRUList(DocumentHost &mdi);
// Brings mnuFileMRUItem1 to 8 in line with MRUList.
void ShowMRUList(DocumentHost &mdi);
// Puts path at the top of the list (paths compare exactly), stores all eight values and reads them back.
void SaveMRUFile(DocumentHost &mdi, const QString &path);
// A click on a recent-file item: opens its file in a new window without moving it in the list.
void OpenMRUItem(DocumentHost &mdi, QAction *item);

} // namespace modMRU
