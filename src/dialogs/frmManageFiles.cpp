#include "frmManageFiles.h"

#include "AppError.h"
#include "FileOperations.h"
#include "ReportError.h"
#include "qlCmDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

constexpr const char *kCopyOpen = QT_TRANSLATE_NOOP("frmManageFiles", "&Copy ->");
constexpr const char *kCopyClose = QT_TRANSLATE_NOOP("frmManageFiles", "&Copy <-");
constexpr const char *kRenameOpen = QT_TRANSLATE_NOOP("frmManageFiles", "&Rename ->");
constexpr const char *kRenameClose = QT_TRANSLATE_NOOP("frmManageFiles", "&Rename <-");

// The File name box: tells after a typed character (Backspace and Enter included) has taken effect, and
// after a mouse button press.
class NameBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void()> typed;

protected:
    // The base class handles the key first, so text() already holds the new character when the
    // callback reads it. Keys that carry no text, such as the arrows, do not call back.
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit::keyPressEvent(event);
        if (!event->text().isEmpty() && typed)
            typed();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (typed)
            typed();
    }
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

QLineEdit *box(QLineEdit *edit, const char *name, const QString &accessibleName)
{
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(320);
    return edit;
}

} // namespace

frmManageFiles::frmManageFiles(QWidget *owner, qlCmDlg &dialogs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmManageFiles"));
    setWindowTitle(tr("Manage Files"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *nameBox = new NameBox(this);
    txtFileName = box(nameBox, "txtFileName", tr("File name"));
    nameBox->typed = [this] { copyNameToFrom(); };
    lblFileName = label(this, "lblFileName", tr("File name:"), txtFileName);
    cmdDCopy = button(this, "cmdDCopy", tr(kCopyOpen));
    cmdDRename = button(this, "cmdDRename", tr(kRenameOpen));
    cmdDelete = button(this, "cmdDelete", tr("&Delete"));
    cmdBrowse = button(this, "cmdBrowse", tr("&Browse..."));
    cmdClose = button(this, "cmdClose", tr("Close"));
    txtFrom = box(new QLineEdit(this), "txtFrom", tr("From"));
    lblFrom = label(this, "lblFrom", tr("From:"), txtFrom);
    txtTo = box(new QLineEdit(this), "txtTo", tr("To"));
    lblTo = label(this, "lblTo", tr("To:"), txtTo);
    cmdCopy = button(this, "cmdCopy", tr("Copy"));
    cmdRename = button(this, "cmdRename", tr("Rename"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdDCopy, cmdDRename, cmdDelete, cmdBrowse, cmdClose})
        buttons->addWidget(b);
    auto *action = new QHBoxLayout;
    action->addStretch();
    action->addWidget(cmdCopy);
    action->addWidget(cmdRename);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(txtFileName, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->addWidget(lblFrom, 2, 0);
    grid->addWidget(txtFrom, 2, 1);
    grid->addWidget(lblTo, 3, 0);
    grid->addWidget(txtTo, 3, 1);
    grid->addLayout(action, 4, 0, 1, 2);
    // The window takes the size of what shows: a fixed size that changes with the layout.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdDCopy, &QPushButton::clicked, this, &frmManageFiles::cmdDCopy_Click);
    connect(cmdDRename, &QPushButton::clicked, this, &frmManageFiles::cmdDRename_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmManageFiles::cmdDelete_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmManageFiles::cmdBrowse_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdCopy, &QPushButton::clicked, this,
            [this] { modFileOperations::CopyFile(this, txtFrom->text(), txtTo->text()); });
    connect(cmdRename, &QPushButton::clicked, this,
            [this] { modFileOperations::RenameFile(this, txtFrom->text(), txtTo->text()); });
    collapse();
}

bool frmManageFiles::isExpanded() const
{
    // isHidden tells whether the row itself was hidden; isVisible would also be false while the
    // window is not yet shown.
    return !txtFrom->isHidden();
}

void frmManageFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_centred || !parentWidget())
        return;
    // Centred at the first showing only, so a position the user chose later is kept. With an owner
    // of 1000 by 800 at 0,0 the centre is 499,399, and a window of 400 by 200 moves to 299,299.
    m_centred = true;
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
}

void frmManageFiles::expand(bool copy)
{
    for (QWidget *w : {static_cast<QWidget *>(lblFrom), static_cast<QWidget *>(txtFrom),
                       static_cast<QWidget *>(lblTo), static_cast<QWidget *>(txtTo)})
        w->setVisible(true);
    cmdDCopy->setText(copy ? tr(kCopyClose) : tr(kCopyOpen));
    cmdDRename->setText(copy ? tr(kRenameOpen) : tr(kRenameClose));
    cmdCopy->setVisible(copy);
    cmdRename->setVisible(!copy);
}

void frmManageFiles::collapse()
{
    for (QWidget *w : {static_cast<QWidget *>(lblFrom), static_cast<QWidget *>(txtFrom),
                       static_cast<QWidget *>(lblTo), static_cast<QWidget *>(txtTo),
                       static_cast<QWidget *>(cmdCopy), static_cast<QWidget *>(cmdRename)})
        w->setVisible(false);
    cmdDCopy->setText(tr(kCopyOpen));
    cmdDRename->setText(tr(kRenameOpen));
}

// The toggles go by their own caption: the "->" caption opens, any other closes.
void frmManageFiles::cmdDCopy_Click()
{
    if (cmdDCopy->text() == tr(kCopyOpen))
        expand(true);
    else
        collapse();
}

void frmManageFiles::cmdDRename_Click()
{
    if (cmdDRename->text() == tr(kRenameOpen))
        expand(false);
    else
        collapse();
}

void frmManageFiles::cmdDelete_Click()
{
    collapse();
    modFileOperations::DeleteFile(this, txtFileName->text());
}

void frmManageFiles::cmdBrowse_Click()
{
    RunReported(this, QStringLiteral("frmManageFiles\\cmdBrowse_Click"), [this] {
        m_dialogs.setDialogTitle(tr("Select File"));
        m_dialogs.setFilter(tr("All Files (*.*)|*.*"));
        m_dialogs.setCancelError(true);
        try {
            m_dialogs.ShowOpen();
        } catch (const AppError &e) {
            if (e.number() == AppError::CancelSelected)
                return;
            throw;
        }
        txtFileName->setText(m_dialogs.cFileName(1));
        copyNameToFrom();
    });
}

// Overwrites whatever was typed into From, and leaves To alone.
void frmManageFiles::copyNameToFrom()
{
    txtFrom->setText(txtFileName->text());
}
