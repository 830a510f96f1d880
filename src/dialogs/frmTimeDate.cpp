/*
 * Offers date and time texts in two ways and hands the chosen one to modInsert for the active
 * document. The ready-made list is filled once from the clock in the constructor, while the custom
 * sample asks the clock again at each refresh. The sample label doubles as the store for the
 * custom text: refreshSample writes it and Insert Custom Format reads it back. Both buttons go
 * through insertAndClose, and closing deletes the dialog.
 */
#include "frmTimeDate.h"

#include "DatePattern.h"
#include "modInsert.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// An empty clock is replaced by the system clock here, because calling an empty std::function
// throws; the other methods can then call m_clock unchecked. The document source is kept by
// reference and must outlive the dialog.
frmTimeDate::frmTimeDate(QWidget *parent, const DocumentSource &documents, Clock clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_documents(documents),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("frmTimeDate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Time and Date"));

    lstDates = new QListWidget(this);
    lstDates->setObjectName(QStringLiteral("lstDates"));
    lstDates->setAccessibleName(tr("Formats"));
    lstDates->setMinimumWidth(220);
    cmdInsert = new QPushButton(tr("&Insert"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setDefault(true);
    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    lblSample = new QLabel(this);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAccessibleName(tr("Sample"));
    // Plain text keeps a pattern that contains markup characters from being rendered as rich text,
    // so the label shows what will be inserted.
    lblSample->setTextFormat(Qt::PlainText);
    lblSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A long pattern's sample is cut at the edge instead of widening the dialog.
    lblSample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Keeps room for one line of text while the sample is still empty.
    lblSample->setMinimumHeight(lblSample->fontMetrics().height() + 8);
    auto *prompt = new QLabel(tr("Enter custom format:"), this);
    prompt->setAlignment(Qt::AlignCenter);
    txtCustom = new QLineEdit(this);
    txtCustom->setObjectName(QStringLiteral("txtCustom"));
    txtCustom->setAccessibleName(tr("Enter custom format:"));
    prompt->setBuddy(txtCustom);
    cmdInsCusFor = new QPushButton(tr("Insert Custom Format"), this);
    cmdInsCusFor->setObjectName(QStringLiteral("cmdInsCusFor"));

    auto *formats = new QGroupBox(tr("Formats:"), this);
    auto *formatsLayout = new QVBoxLayout(formats);
    formatsLayout->addWidget(lstDates);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdInsert);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(formats, 1);
    top->addLayout(buttons);

    auto *custom = new QGroupBox(tr("Custom"), this);
    auto *customLayout = new QVBoxLayout(custom);
    customLayout->addWidget(lblSample);
    customLayout->addWidget(prompt);
    customLayout->addWidget(txtCustom);
    customLayout->addWidget(cmdInsCusFor, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(custom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Computed once: the texts stay as they were when the dialog opened.
    lstDates->addItems(DatePattern::TimeDateEntries(m_clock()));

    // A current row that is not selected counts as no choice, and an empty string is passed on;
    // the dialog then still closes if a document is open.
    connect(cmdInsert, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = lstDates->currentItem();
        insertAndClose(item && item->isSelected() ? item->text() : QString());
    });
    // Calls InsertText directly and ignores its result, which is what keeps the dialog open here.
    connect(lstDates, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { modInsert::InsertText(this, m_documents, item->text()); });
    connect(txtCustom, &QLineEdit::textChanged, this, &frmTimeDate::refreshSample);
    txtCustom->installEventFilter(this);
    // Inserts the sample as last refreshed, not the time of the click. If the pattern was neither
    // edited nor clicked, the sample is still empty.
    connect(cmdInsCusFor, &QPushButton::clicked, this, [this] { insertAndClose(lblSample->text()); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// A mouse press in the pattern box brings the sample up to the current time without any edit. The
// event is passed on to the base class, so the press still places the caret.
bool frmTimeDate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCustom && event->type() == QEvent::MouseButtonPress)
        refreshSample();
    return QDialog::eventFilter(watched, event);
}

void frmTimeDate::refreshSample()
{
    lblSample->setText(DatePattern::Format(m_clock(), txtCustom->text()));
}

void frmTimeDate::insertAndClose(const QString &text)
{
    // With no document left open the dialog says so and stays.
    if (modInsert::InsertText(this, m_documents, text))
        close();
}
