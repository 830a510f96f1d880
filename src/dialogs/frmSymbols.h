#pragma once

#include <QDialog>

class DocumentSource;
class QListWidget;
class QPushButton;

// Symbols: the 255 characters of the ANSI code page, shown in the active document's base font. Insert
// and a double-click insert the chosen character and keep the dialog open.
class frmSymbols : public QDialog
{
    Q_OBJECT

public:
    frmSymbols(QWidget *parent, const DocumentSource &documents);

    // The font family the list shows its characters in (the options dialog sets it too).
    void setListFont(const QString &family);

    QListWidget *lstSymbols;
    QPushButton *cmdInsert;
    QPushButton *cmdClose;

private:
    void insertSelected();

    const DocumentSource &m_documents;
};
