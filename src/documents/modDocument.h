#pragma once

class frmMDI;
class frmDocument;

namespace modDocument {

// Creates, numbers and shows a new document window; on return it is the active child.
frmDocument *CreateNewDocument(frmMDI &mdi);

// Saves the document to the path in its caption (Save As for an untitled document). Returns whether the
// document was written.
bool SaveDocument(frmMDI &mdi, frmDocument *doc);

} // namespace modDocument
