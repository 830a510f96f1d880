#include "frmFind.h"

#include "AppError.h"
#include "DocumentSource.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "frmMsgBox.h"
#include "modFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char *kFirstSearch = QT_TRANSLATE_NOOP("frmFind", "&Find");
constexpr const char *kNextSearch = QT_TRANSLATE_NOOP("frmFind", "&Find Next");
constexpr const char *kSwitchToReplace = QT_TRANSLATE_NOOP("frmFind", "&Replace...");
constexpr const char *kReplace = QT_TRANSLATE_NOOP("frmFind", "&Replace");

// Rows of the button column; Replace stands in the lower slot in find mode, in the upper one in
// replace mode, where Replace All takes the lower one.
enum ButtonRow { FindRow, CancelRow, UpperSlot, LowerSlot, HelpRow };

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QComboBox *makeCombo(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(accessibleName);
    c->setEditable(true);
    // The list holds what the dialog puts there, never what is typed.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The width comes from 28 characters rather than from the entries. Without this policy a long
    // selection loaded as the search text could stretch the dialog, whose size follows its
    // contents.
    c->setMinimumContentsLength(28);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

} // namespace

frmFind::frmFind(QWidget *owner, DocumentSource &documents)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      m_documents(documents)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Find"));
    setAccessibleName(tr("Find"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblFind = new QLabel(tr("Fin&d What:"), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    cboFind = makeCombo(this, "cboFind", tr("Find What"));
    lblFind->setBuddy(cboFind);
    lblReplace = new QLabel(tr("Replace &With:"), this);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    cboReplace = makeCombo(this, "cboReplace", tr("Replace With"));
    lblReplace->setBuddy(cboReplace);

    cmdFind = makeButton(this, "cmdFind", tr(kFirstSearch));
    cmdFind->setDefault(true);
    cmdCancel = makeButton(this, "cmdCancel", tr("Cancel"));
    cmdReplace = makeButton(this, "cmdReplace", tr(kSwitchToReplace));
    cmdReplaceAll = makeButton(this, "cmdReplaceAll", tr("Replace &All"));
    cmdHelp = makeButton(this, "cmdHelp", tr("&Help"));
    for (QPushButton *b : {cmdCancel, cmdReplace, cmdReplaceAll, cmdHelp})
        b->setAutoDefault(false);

    fraOptions = new QGroupBox(tr("Search Options"), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    chkWholeWord = new QCheckBox(tr("Find Whole Word &Only"), fraOptions);
    chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    chkMatchCase = new QCheckBox(tr("Match Ca&se"), fraOptions);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkNoHighlight = new QCheckBox(tr("No &Highlight"), fraOptions);
    chkNoHighlight->setObjectName(QStringLiteral("chkNoHighlight"));
    auto *options = new QVBoxLayout(fraOptions);
    options->addWidget(chkWholeWord);
    options->addWidget(chkMatchCase);
    options->addWidget(chkNoHighlight);

    auto *fields = new QGridLayout;
    fields->addWidget(lblFind, 0, 0);
    fields->addWidget(cboFind, 0, 1);
    fields->addWidget(lblReplace, 1, 0);
    fields->addWidget(cboReplace, 1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(fraOptions);
    left->addStretch();

    m_buttons = new QGridLayout;
    m_buttons->addWidget(cmdFind, FindRow, 0);
    m_buttons->addWidget(cmdCancel, CancelRow, 0);
    m_buttons->addWidget(cmdReplace, LowerSlot, 0);
    m_buttons->addWidget(cmdHelp, HelpRow, 0);
    m_buttons->setRowStretch(HelpRow + 1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(m_buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cboFind, cboReplace);
    setTabOrder(cboReplace, cmdFind);
    setTabOrder(cmdFind, cmdCancel);
    setTabOrder(cmdCancel, cmdReplace);
    setTabOrder(cmdReplace, cmdReplaceAll);
    setTabOrder(cmdReplaceAll, cmdHelp);
    setTabOrder(cmdHelp, chkWholeWord);
    setTabOrder(chkWholeWord, chkMatchCase);
    setTabOrder(chkMatchCase, chkNoHighlight);

    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(cmdReplace, &QPushButton::clicked, this, &frmFind::cmdReplace_Click);
    connect(cmdReplaceAll, &QPushButton::clicked, this, &frmFind::cmdReplaceAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // The Help button has no action.

    // Loading: find mode, the selection as the search text and its one history entry.
    lblReplace->setVisible(false);
    cboReplace->setVisible(false);
    cmdReplaceAll->setVisible(false);
    RichTextBox *text = m_documents.activeText();
    const QString selected = text ? text->SelText() : QString();
    cboFind->addItem(selected);
    cboFind->setEditText(selected);
}

bool frmFind::isReplaceMode() const
{
    return cmdReplace->text() == tr(kReplace);
}

void frmFind::ShowReplaceMode()
{
    if (isReplaceMode())
        return;
    m_buttons->removeWidget(cmdReplace);
    m_buttons->addWidget(cmdReplace, UpperSlot, 0);
    m_buttons->addWidget(cmdReplaceAll, LowerSlot, 0);
    cmdReplace->setText(tr(kReplace));
    lblReplace->setVisible(true);
    cboReplace->setVisible(true);
    cmdReplaceAll->setVisible(true);
}

void frmFind::showEvent(QShowEvent *event)
{
    // Centred on the main window when first shown.
    if (!m_placed && parentWidget()) {
        // Set once, so a dialog that is hidden and shown again keeps the place the user gave it.
        m_placed = true;
        // The size must be final before centring. With the owner's centre at (500, 400) and a
        // dialog of 300 by 200, rect().center() is (149, 99) and the corner goes to (351, 301).
        adjustSize();
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

// Each flag is added at most once, so the sum equals a bitwise OR as long as the RichTextBox
// constants are separate bits.
int frmFind::searchOptions() const
{
    int options = 0;
    if (chkNoHighlight->isChecked())
        options += RichTextBox::NoHighlight;
    if (chkWholeWord->isChecked())
        options += RichTextBox::WholeWord;
    if (chkMatchCase->isChecked())
        options += RichTextBox::MatchCase;
    return options;
}

// Never returns null, so callers use the result unchecked. They call it before changing the text
// or a caption, so a throw leaves both as they were.
RichTextBox *frmFind::activeText() const
{
    RichTextBox *text = m_documents.activeText();
    if (!text)
        throw AppError(AppError::ObjectNotSet);
    return text;
}

// A message box over a hidden dialog would have no visible window to belong to. Without a main
// window the dialog serves even when hidden.
QWidget *frmFind::messageParent()
{
    return isVisible() || !parentWidget() ? static_cast<QWidget *>(this) : parentWidget();
}

void frmFind::textNotFound(const QString &title)
{
    ShowMessageBox(messageParent(), tr("Text not found"), title, 1, -1);
}

// setFocus only chooses the focus widget within its own window. Activating that window is what
// takes the keyboard away from this dialog.
void frmFind::giveFocus(RichTextBox *text)
{
    text->window()->activateWindow();
    text->setFocus(Qt::OtherFocusReason);
}

void frmFind::backToFirstSearch(bool disableReplace)
{
    cmdFind->setText(tr(kFirstSearch));
    if (disableReplace) {
        cmdReplace->setEnabled(false);
        cmdReplaceAll->setEnabled(false);
    }
}

void frmFind::cmdFind_Click()
{
    RunReported(this, QStringLiteral("frmFind\\cmdFind_Click"), [&] {
        const int options = searchOptions();
        RichTextBox *text = activeText();
        const QString what = cboFind->currentText();
        if (cmdFind->text() == tr(kFirstSearch)) {
            if (text->Find(what, 0, -1, options) < 0) {
                textNotFound(tr("Quillora - Find"));
                backToFirstSearch(false);
                Q_EMIT findNextEnabled(false);
            } else {
                giveFocus(text);
                cmdReplace->setEnabled(true);
                cmdReplaceAll->setEnabled(true);
                cmdFind->setText(tr(kNextSearch));
                Q_EMIT findNextEnabled(true);
            }
            return;
        }
        const int start = text->SelStart() + text->SelLength();
        if (text->Find(what, start, -1, options) < 0) {
            textNotFound(tr("Quillora - Find"));
            backToFirstSearch(true);
            Q_EMIT findNextEnabled(false);
        } else {
            giveFocus(text);
            Q_EMIT findNextEnabled(true);
        }
    });
}

void frmFind::FindNextCommand()
{
    RunReported(messageParent(), QStringLiteral("frmMDI\\mnuEditFindNext_Click"), [&] {
        const int options = searchOptions();
        RichTextBox *text = activeText();
        const int start = text->SelStart() + text->SelLength();
        if (text->Find(cboFind->currentText(), start, -1, options) < 0) {
            textNotFound(tr("Quillora - FindNext"));
            backToFirstSearch(true);
            Q_EMIT findNextEnabled(false);
        } else {
            giveFocus(text);
        }
    });
}

void frmFind::cmdReplace_Click()
{
    if (!isReplaceMode()) {
        ShowReplaceMode();
        return;
    }
    RunReported(this, QStringLiteral("frmFind\\cmdReplace_Click"), [&] {
        const int options = searchOptions();
        RichTextBox *text = activeText();
        // Whatever is selected is replaced; with nothing selected the text goes in at the caret.
        text->setSelText(cboReplace->currentText());
        const int start = text->SelStart() + text->SelLength();
        if (text->Find(cboFind->currentText(), start, -1, options) < 0) {
            textNotFound(tr("Quillora - Replace"));
            backToFirstSearch(true);
        } else {
            giveFocus(text);
        }
    });
}

void frmFind::cmdReplaceAll_Click()
{
    RunReported(this, QStringLiteral("frmFind\\cmdReplaceAll_Click"), [&] {
        const int options = searchOptions();
        RichTextBox *text = activeText();
        const qint64 count = modFind::ReplaceAll(*text, cboFind->currentText(), cboReplace->currentText(), options);
        if (count > 0)
            ShowMessageBox(this,
                           tr("The specified region has been searched. \r\n") + QString::number(count)
                               + tr(" replacements have been made."),
                           tr("Quillora - ReplaceAll"), 1, -1);
        backToFirstSearch(true);
    });
}
