/*
 * Builds a modal box with two icons and four buttons, hidden at first, shows the parts a question
 * needs and waits for the answer. A click goes through leave(), which stores the answer, hides the
 * parts again and ends the dialog; showBox() then reads the answer and deletes the box. The result
 * of exec() is ignored, because it is 0 whichever button was clicked. Escape and close events are
 * refused until a button has been clicked.
 */
#include "frmMsgBox.h"

#include "BundledIcon.h"
#include "modApi.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Tries the desktop theme, then the bundled icon, then the style's own. Each step tests the 32 by
// 32 pixmap rather than the icon, since an icon can exist and still have nothing to draw.
QPixmap boxIcon(const char *themeName, const char *bundled, QStyle::StandardPixmap fallback, QWidget *w)
{
    QIcon icon;
    if (QIcon::hasThemeIcon(QString::fromLatin1(themeName)))
        icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (icon.pixmap(32, 32).isNull())
        icon = BundledIcon(QLatin1String(bundled));
    if (icon.pixmap(32, 32).isNull())
        icon = w->style()->standardIcon(fallback);
    return icon.pixmap(32, 32);
}

// Push buttons in a dialog are auto-default unless told otherwise, and focus would then make Yes
// or No the default; switching that off leaves the role to cmdOk. The explicit hide keeps the
// button hidden when the box is shown, until showBox() picks it.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    b->setVisible(false);
    return b;
}

} // namespace

frmMsgBox::frmMsgBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setModal(true);
    setWindowTitle(tr("Quillora"));

    RemoveCloseMenuItem(this);

    imgHelp = new QLabel(this);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgHelp->setPixmap(boxIcon("dialog-question", "msg-help", QStyle::SP_MessageBoxQuestion, this));
    imgHelp->setFixedSize(32, 32);
    imgHelp->setAccessibleName(tr("Information"));
    imgHelp->setVisible(false);
    imgCri = new QLabel(this);
    imgCri->setObjectName(QStringLiteral("imgCri"));
    imgCri->setPixmap(boxIcon("dialog-error", "msg-critical", QStyle::SP_MessageBoxCritical, this));
    imgCri->setFixedSize(32, 32);
    imgCri->setAccessibleName(tr("Error"));
    imgCri->setVisible(false);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Plain text keeps angle brackets in a message or file name from being read as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(260);
    lblMsg->setMaximumWidth(560);
    lblMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdYes = makeButton(this, "cmdYes", tr("&Yes"));
    cmdNo = makeButton(this, "cmdNo", tr("&No"));
    cmdCancel = makeButton(this, "cmdCancel", tr("&Cancel"));
    cmdOk = makeButton(this, "cmdOk", tr("&OK"));
    cmdOk->setDefault(true);

    auto *icons = new QGridLayout;
    icons->addWidget(imgHelp, 0, 0, Qt::AlignTop);
    // Both icons share one cell, as showBox() shows just one of them.
    icons->addWidget(imgCri, 0, 0, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(icons);
    layout->addWidget(lblMsg, 1);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so it fits the text and the visible buttons and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdYes, &QPushButton::clicked, this, [this] { leave(MsgAnswer::Yes); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { leave(MsgAnswer::No); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { leave(MsgAnswer::Cancel); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { leave(MsgAnswer::Ok); });
}

void frmMsgBox::leave(MsgAnswer answer)
{
    m_answer = answer;
    imgHelp->setVisible(false);
    imgCri->setVisible(false);
    for (QPushButton *b : {cmdYes, cmdNo, cmdCancel, cmdOk})
        b->setVisible(false);
    lblMsg->clear();
    setWindowTitle(QString());
    // Must be set before done(): closeEvent() ignores a close event as long as this is false.
    m_leaving = true;
    done(0);
}

void frmMsgBox::closeEvent(QCloseEvent *event)
{
    // The box has no Close command: only its buttons leave it.
    if (!m_leaving)
        event->ignore();
}

void frmMsgBox::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(), ending the box while m_answer still held its
    // initial Ok.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdOk->isVisible()) {
        cmdOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

enum class Buttons { Ok, YesNo, YesNoCancel };

MsgAnswer showBox(QWidget *parent, const QString &text, const QString &title, int helpIcon, Buttons buttons)
{
    // Guarded: the parent may go away while the box waits.
    QPointer<frmMsgBox> box = new frmMsgBox(parent);
    // The box starts with its buttons hidden, so just the wanted ones are switched on.
    if (buttons == Buttons::Ok) {
        box->cmdOk->setVisible(true);
    } else {
        box->cmdCancel->setVisible(buttons == Buttons::YesNoCancel);
        box->cmdNo->setVisible(true);
        box->cmdYes->setVisible(true);
    }
    if (helpIcon != 0)
        box->imgHelp->setVisible(true);
    else
        box->imgCri->setVisible(true);
    box->setWindowTitle(title);
    // CR LF starts a new line; the label breaks on LF alone.
    box->lblMsg->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box->lblMsg->setAccessibleName(box->lblMsg->text());
    box->setAccessibleName(title);
    box->setAccessibleDescription(box->lblMsg->text());
    if (buttons == Buttons::Ok)
        box->cmdOk->setFocus();
    else
        box->cmdYes->setFocus();
    box->exec();
    // Destroying the parent destroys the box too, which clears the guard; there is then no answer
    // to read and nothing left to delete.
    if (!box)
        return MsgAnswer::Cancel;
    const MsgAnswer answer = box->answer();
    delete box;
    return answer;
}

} // namespace

MsgAnswer ShowMessageBox(QWidget *parent, const QString &text, const QString &title, int helpIcon, int okOnly)
{
    // Only -1 means OK alone; 1 or 0 gives Yes, No and Cancel.
    return showBox(parent, text, title, helpIcon, okOnly == -1 ? Buttons::Ok : Buttons::YesNoCancel);
}

MsgAnswer AskYesNo(QWidget *parent, const QString &text, const QString &title)
{
    return showBox(parent, text, title, 1, Buttons::YesNo);
}
