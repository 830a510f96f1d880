#include "frmDocInfo.h"

#include "DocumentCounts.h"
#include "LineGroups.h"
#include "ParagraphPieces.h"
#include "DocumentSource.h"
#include "FileFacts.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "modFileOperations.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A box that shows a state and cannot be changed: clicks, the space bar and assistive tools that press
// it all leave it as it is.
class DisplayCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // A click reaches the state through this hook, so an empty body keeps it fixed. setChecked()
    // does not pass through here, which is how GetFileInfo() can still set the boxes.
    void nextCheckState() override {}
};

// The word count of the control's plain text (paragraphs joined by CR LF) read paragraph by paragraph,
// without gathering the whole text first: on a large document that gathering costs most of the time.
qint64 wordsOf(const RichTextBox &text)
{
    const QTextDocument *doc = text.document();
    const bool grouped = LineGroups::grouped(doc);
    DocumentCounts::WordCounter counter;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin() && !ParagraphPieces::continues(block))
            counter.add(u"\r\n");
        const QString line = block.text();
        if (!grouped) {
            counter.add(line);
            continue;
        }
        // The lines of a group end as paragraphs do.
        qsizetype from = 0;
        for (qsizetype at; (at = line.indexOf(QChar(LineGroups::Separator), from)) >= 0; from = at + 1) {
            counter.add(QStringView(line).sliced(from, at - from));
            counter.add(u"\r\n");
        }
        counter.add(QStringView(line).sliced(from));
    }
    return counter.count();
}

// A value shown beside its caption; the form's caption label is its buddy, so that a screen reader reads
// the two together.
QLabel *valueLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps a file name that holds something like <b> from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The icon the desktop's theme gives the file's type, judged by content when the file exists and by
// its name otherwise.
QPixmap typeIcon(const QString &path, bool exists, QStyle *style)
{
    const QMimeDatabase db;
    // Matching by extension needs no file on disk, so a document that was never saved still gets a
    // type from its name.
    const QMimeType type = db.mimeTypeForFile(path, exists ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    // Falls back in steps, from the exact type's icon to the one for its general family, and last
    // to the style's own file icon, which does not depend on the theme having either.
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = style->standardIcon(QStyle::SP_FileIcon);
    return icon.pixmap(32, 32);
}

} // namespace

frmDocInfo::frmDocInfo(QWidget *parent, const DocumentSource &documents, const QString &lineCount)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_documents(documents),
      m_lineCount(lineCount)
{
    setObjectName(QStringLiteral("frmDocInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Document Properties"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedSize(32, 32);
    lblName = valueLabel(this, "lblName");
    lblLocation = valueLabel(this, "lblLocation");
    lblLocation->setWordWrap(true);
    lblLocation->setMinimumWidth(300);
    lblSize = valueLabel(this, "lblSize");
    const char *dateNames[] = {"lblDate0", "lblDate1", "lblDate2"};
    const QString dateCaptions[] = {tr("Created:"), tr("Modified:"), tr("Accessed:")};
    for (int i = 0; i < 3; ++i)
        lblDate[i] = valueLabel(this, dateNames[i], QStringLiteral("00/00/0000 00:00:00"));
    lblWordCount = valueLabel(this, "lblWordCount");
    lblNLines = valueLabel(this, "lblNLines");
    lblChr = valueLabel(this, "lblChr");
    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    const char *attribNames[] = {nullptr, "chkAttrib1", "chkAttrib2", "chkAttrib3", "chkAttrib4"};
    const QString attribCaptions[] = {QString(), tr("Hidden"), tr("System"),
                                      tr("Read Only"), tr("Archive")};
    for (int i = 1; i <= 4; ++i) {
        chkAttrib[i] = new DisplayCheckBox(attribCaptions[i], this);
        chkAttrib[i]->setObjectName(QString::fromLatin1(attribNames[i]));
        // For display only: the focus moves straight on to Close.
        chkAttrib[i]->installEventFilter(this);
    }

    auto *head = new QHBoxLayout;
    head->addWidget(Picture1);
    auto *nameForm = new QFormLayout;
    nameForm->addRow(tr("File Name:"), lblName);
    head->addLayout(nameForm, 1);

    auto *general = new QGroupBox(tr("General"), this);
    auto *generalForm = new QFormLayout(general);
    generalForm->addRow(tr("Location:"), lblLocation);
    generalForm->addRow(tr("Size:"), lblSize);

    auto *dates = new QGroupBox(tr("Dates"), this);
    auto *datesForm = new QFormLayout(dates);
    for (int i = 0; i < 3; ++i)
        datesForm->addRow(dateCaptions[i], lblDate[i]);

    auto *attributes = new QGroupBox(tr("Attributes"), this);
    auto *attributesRow = new QHBoxLayout(attributes);
    for (int i : {1, 3, 4, 2})
        attributesRow->addWidget(chkAttrib[i]);

    auto *document = new QGroupBox(tr("Document"), this);
    auto *documentForm = new QFormLayout(document);
    documentForm->addRow(tr("Word Count:"), lblWordCount);
    documentForm->addRow(tr("Number of Lines:"), lblNLines);
    documentForm->addRow(tr("Characters:"), lblChr);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(general);
    layout->addWidget(dates);
    layout->addWidget(attributes);
    layout->addWidget(document);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    dFileName = m_documents.activeCaption();
    GetFileInfo();
    cmdClose->setFocus();
}

void frmDocInfo::GetFileInfo()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so each set needs exactly one restore. The guard stands
    // outside the reported block and gives the cursor back however the function is left.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    RunReported(parentWidget(), QStringLiteral("frmDocInfo\\GetFileInfo"), [this] {
        // A file that is not there (never saved, or deleted since) shows the record of zeros.
        const FileFacts facts = FileFacts::lookUp(dFileName);
        lblName->setText(modFileOperations::GetFTitle(dFileName));
        lblLocation->setText(dFileName);
        lblSize->setText(modFileOperations::FormatByteSize(facts.size));
        lblDate[0]->setText(FileFacts::timeText(facts.created, true));
        lblDate[1]->setText(FileFacts::timeText(facts.modified, true));
        lblDate[2]->setText(FileFacts::timeText(facts.accessed, false));
        chkAttrib[1]->setChecked(facts.hidden);
        chkAttrib[2]->setChecked(facts.system);
        chkAttrib[3]->setChecked(facts.readOnly);
        chkAttrib[4]->setChecked(facts.archive);

        // There may be no active text; both counts then show zero while the file's own facts are
        // still filled in.
        const RichTextBox *text = m_documents.activeText();
        lblWordCount->setText(DocumentCounts::FormatCount(text ? wordsOf(*text) : 0));
        lblNLines->setText(m_lineCount);
        lblChr->setText(DocumentCounts::FormatCount(text ? text->TextLength() : 0));
        // The icon depends on the lookup above: facts.found decides whether the type is judged by
        // content or by name.
        Picture1->setPixmap(typeIcon(dFileName, facts.found, style()));
    });
}

// Watches the four attribute boxes, on which the constructor installed it. When one gains the
// focus, by Tab or by a click, the focus is passed to Close. The event itself is not swallowed but
// goes on to the base class, so the box still handles it as usual.
bool frmDocInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 1; i <= 4; ++i)
            if (watched == chkAttrib[i])
                cmdClose->setFocus();
    return QDialog::eventFilter(watched, event);
}
