#include "frmGoTo.h"

#include "DocumentSource.h"
#include "RichTextBox.h"
#include "frmMsgBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

frmGoTo::frmGoTo(QWidget *owner, DocumentSource &documents)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      m_documents(documents)
{
    setObjectName(QStringLiteral("frmGoTo"));
    setWindowTitle(tr("Go To..."));
    setAccessibleName(tr("Go To"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    fraGoTo = new QGroupBox(tr("Go to what:"), this);
    fraGoTo->setObjectName(QStringLiteral("fraGoTo"));
    GotoLine = new QRadioButton(tr("&Line"), fraGoTo);
    GotoLine->setObjectName(QStringLiteral("GotoLine"));
    GotoStart = new QRadioButton(tr("&Start"), fraGoTo);
    GotoStart->setObjectName(QStringLiteral("GotoStart"));
    GoToEnd = new QRadioButton(tr("End"), fraGoTo);
    GoToEnd->setObjectName(QStringLiteral("GoToEnd"));
    auto *options = new QHBoxLayout(fraGoTo);
    options->addWidget(GotoLine);
    options->addWidget(GotoStart);
    options->addWidget(GoToEnd);

    txtGo = new QLineEdit(this);
    txtGo->setObjectName(QStringLiteral("txtGo"));
    txtGo->setAccessibleName(tr("Line number"));
    lblGo = new QLabel(tr("Enter line number you want to go to"), this);
    lblGo->setObjectName(QStringLiteral("lblGo"));
    lblGo->setAlignment(Qt::AlignCenter);
    lblGo->setBuddy(txtGo);

    cmdGo = new QPushButton(tr("&GO"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setDefault(true);
    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdGo);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraGoTo);
    layout->addWidget(txtGo);
    layout->addWidget(lblGo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(GotoLine, &QRadioButton::clicked, this, &frmGoTo::optionClicked);
    connect(GotoStart, &QRadioButton::clicked, this, &frmGoTo::optionClicked);
    connect(GoToEnd, &QRadioButton::clicked, this, &frmGoTo::optionClicked);
    connect(txtGo, &QLineEdit::textChanged, this, &frmGoTo::EnableGo);
    connect(cmdGo, &QPushButton::clicked, this, &frmGoTo::cmdGo_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Loading performs a click of Line.
    GotoLine->setChecked(true);
    optionClicked();
    txtGo->setFocus();
}

void frmGoTo::showEvent(QShowEvent *event)
{
    // Centred on the main window when first shown.
    if (!m_placed && parentWidget()) {
        // Later shows skip this block and keep the position the user chose.
        m_placed = true;
        adjustSize();
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

// GO is off only when a line is wanted and the field is empty. Other entries, such as "abc" or a
// single space, enable it and are turned down in go.
void frmGoTo::EnableGo()
{
    cmdGo->setEnabled(!txtGo->isEnabled() || !txtGo->text().isEmpty());
}

void frmGoTo::optionClicked()
{
    // The field is disabled but not cleared, so a typed number is still there when Line is chosen
    // again.
    txtGo->setEnabled(GotoLine->isChecked());
    EnableGo();
}

void frmGoTo::cmdGo_Click()
{
    // Failures other than the two told below end the command quietly and leave the dialog open.
    try {
        go();
    } catch (...) {
    }
}

void frmGoTo::go()
{
    RichTextBox *text = m_documents.activeText();
    if (!text)
        return;
    if (GotoLine->isChecked()) {
        bool isNumber = false;
        const double number = QLocale().toDouble(txtGo->text().trimmed(), &isNumber);
        if (!isNumber) {
            ShowMessageBox(this, tr("You can only type numbers!!!"), tr("Quillora - Go To"), 1, -1);
            return;
        }
        // Rounded to the nearest whole number, halves to the even one.
        const double index = std::nearbyint(number - 1);
        if (!(index >= double(INT_MIN) && index <= double(INT_MAX)))
            return;
        const int position = text->LineIndex(int(index));
        if (position == -1) {
            ShowMessageBox(this, tr("Invalid line number!"), tr("Quillora - Go To"), 0, -1);
            return;
        }
        text->setSelStart(position);
    } else if (GotoStart->isChecked()) {
        text->setSelStart(0);
    } else if (GoToEnd->isChecked()) {
        text->setSelStart(text->TextLength());
    }
    text->window()->activateWindow();
    text->setFocus(Qt::OtherFocusReason);
    close();
}
