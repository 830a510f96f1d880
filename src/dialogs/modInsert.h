#pragma once

class DocumentSource;
class QString;
class QWidget;
class RichTextBox;
class qlCmDlg;

// The Insert menu's commands that need no dialog of their own, and the one way every insert command
// puts text at the active document's selection. The caller has checked that a document is open.
namespace modInsert {

// Replaces the active document's selection with the text (an empty text deletes the selection). With no
// document open any more, says so over parent and inserts nothing.
bool InsertText(QWidget *parent, const DocumentSource &documents, const QString &text);

// Insert > Picture...: asks for a bitmap, GIF or JPEG file and inserts the picture at the selection; the
// picture is also left on the clipboard. Failures are reported over parent; a cancel ends silently.
void InsertPicture(QWidget *parent, const DocumentSource &documents, qlCmDlg &dialogs);

// Insert > Text File...: asks for a file and inserts its content at the selection, an RTF file with its
// formatting (read into scratch first), any other file as plain text in the formatting at the caret.
void InsertTextFile(QWidget *parent, const DocumentSource &documents, qlCmDlg &dialogs, RichTextBox &scratch);

// Insert > Path and File: the document's own path at the selection; nothing for a never-saved document.
void InsertPathAndFile(const DocumentSource &documents);

// What the two file commands do once a file is chosen. They throw AppError and then leave the document
// as it was; nothing outside the file is read.
void InsertPictureFile(RichTextBox &target, const QString &path);
void InsertFileContent(RichTextBox &target, RichTextBox &scratch, const QString &path, int fileType);

} // namespace modInsert
