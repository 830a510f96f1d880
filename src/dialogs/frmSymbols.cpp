/*
 * Builds a list with one row for each code of SymbolTable and passes the chosen character to the
 * active document through modInsert. The constructor fills the list once; the Insert button and a
 * double-click share insertSelected, which reads the character stored in the row and not the row's
 * text. The document source is held by reference, so it must outlive the dialog.
 */
#include "frmSymbols.h"

#include "DocumentSource.h"
#include "RichTextBox.h"
#include "SymbolTable.h"
#include "modInsert.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSymbols::frmSymbols(QWidget *parent, const DocumentSource &documents)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_documents(documents)
{
    setObjectName(QStringLiteral("frmSymbols"));
    // Closing deletes the dialog, so it must be created with new, and a pointer kept elsewhere
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Symbols"));

    lstSymbols = new QListWidget(this);
    lstSymbols->setObjectName(QStringLiteral("lstSymbols"));
    lstSymbols->setAccessibleName(tr("Symbols"));
    lstSymbols->setMinimumSize(160, 260);
    cmdInsert = new QPushButton(tr("&Insert"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setDefault(true);
    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *frame = new QGroupBox(tr("Symbols"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(lstSymbols);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdInsert);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Without an active document the list keeps its default font.
    if (RichTextBox *text = m_documents.activeText())
        setListFont(text->FontName());
    for (int code = SymbolTable::FirstCode; code <= SymbolTable::LastCode; ++code) {
        auto *item = new QListWidgetItem(SymbolTable::Entry(code), lstSymbols);
        // The entry shows control characters by name; the character itself is what goes in.
        item->setData(Qt::UserRole, QString(SymbolTable::Character(code)));
    }

    connect(cmdInsert, &QPushButton::clicked, this, &frmSymbols::insertSelected);
    connect(lstSymbols, &QListWidget::itemDoubleClicked, this, &frmSymbols::insertSelected);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmSymbols::setListFont(const QString &family)
{
    QFont f = lstSymbols->font();
    f.setFamily(family);
    lstSymbols->setFont(f);
}

void frmSymbols::insertSelected()
{
    // A row can be current without being selected, so both are checked. With nothing selected an
    // empty string goes to InsertText, which still reports when no document is open.
    const QListWidgetItem *item = lstSymbols->currentItem();
    modInsert::InsertText(this, m_documents, item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString());
}
