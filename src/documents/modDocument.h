#pragma once

class DocumentHost;
class frmDocument;
class QString;

namespace modDocument {

// Creates, numbers and shows a new document window; on return it is the active child.
frmDocument *CreateNewDocument(DocumentHost &mdi);

// Asks for one or more files and opens each in a new window, in the dialog's order.
void OpenDocument(DocumentHost &mdi);

// Saves the document to the path in its caption (Save As for an untitled document). Returns whether the
// document was written.
bool SaveDocument(DocumentHost &mdi, frmDocument *doc);

// Asks for a name and saves the document there; the name becomes its caption and tops the recent files.
// Returns whether the document was written (a cancelled dialog writes nothing).
bool SaveDocumentAs(DocumentHost &mdi, frmDocument *doc);

// Saves every changed document and closes the windows, until none is left or a save does not happen.
void SaveAllDocuments(DocumentHost &mdi);

// Closes every document window, each through its close prompt, until none is left or one stays open.
void CloseAllDocuments(DocumentHost &mdi);

// Asks for a name and saves the document's selection there, with its formatting.
void SaveSelectionAs(DocumentHost &mdi, frmDocument *doc);

// Reloads a changed, titled document from its file once the user confirms.
void RevertDocument(DocumentHost &mdi, frmDocument *doc);

// Tells the user that the document's file has been changed on disk since it was loaded or saved, once for
// each change, and reloads it after Yes; No keeps the text as it is, now different from the file.
void CheckFileOnDisk(DocumentHost &mdi, frmDocument *doc);

// Whether the file can be opened for reading. Never reports anything.
bool FileExists(const QString &path);

} // namespace modDocument
