#include "modEditing.h"

#include "AppError.h"
#include "ParagraphPieces.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "frmDocument.h"
#include "DocumentHost.h"
#include "frmMsgBox.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace modEditing {

namespace {

RichTextBox *activeText(DocumentHost &mdi)
{
    return mdi.activeText();
}

// The selection (or, with none, what is typed next) takes the automatic colour: no colour of its own, so
// it shows in the palette's text colour, black on a light palette and light on a dark one.
void setSelAutomaticColor(RichTextBox *text)
{
    QTextCursor cursor = text->textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = text->currentCharFormat();
        typing.clearForeground();
        text->setCurrentCharFormat(typing);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument *doc = text->document();
    // The runs are found first, each with its format: changing one joins or splits the fragments around it.
    struct Run
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Run> coloured;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to && fragment.charFormat().foreground().style() != Qt::NoBrush)
                coloured.push_back({from, to, fragment.charFormat()});
        }
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (Run &run : coloured) {
        run.format.clearForeground();
        edit.setPosition(run.from);
        edit.setPosition(run.to, QTextCursor::KeepAnchor);
        edit.setCharFormat(run.format);
    }
    edit.endEditBlock();
}

void setPressed(DocumentHost &mdi, const char *key, bool pressed)
{
    // A missing button is skipped. setChecked emits toggled but not triggered, so a command
    // connected to triggered does not run again.
    if (QAction *button = mdi.button("tbrFormat", key))
        button->setChecked(pressed);
}

// True becomes false; false or mixed becomes true. Returns the new state.
template<typename Get, typename Set>
bool toggle(RichTextBox *text, Get get, Set set)
{
    // An empty optional means that the selection mixes both states. Text that is half bold
    // therefore becomes bold throughout, and a second call makes it plain.
    const std::optional<bool> current = (text->*get)();
    const bool now = !(current && *current);
    (text->*set)(now);
    return now;
}

void toggleButton(DocumentHost &mdi, const char *key, std::optional<bool> (RichTextBox::*get)() const,
                  void (RichTextBox::*set)(bool))
{
    // The button shows the state that toggle() has just applied, so a mixed selection leaves it
    // pressed.
    if (RichTextBox *text = activeText(mdi))
        setPressed(mdi, key, toggle(text, get, set));
}

void align(DocumentHost &mdi, int alignment)
{
    RichTextBox *text = activeText(mdi);
    if (!text)
        return;
    text->setSelAlignment(alignment);
    // All three buttons are set each time, so the one pressed before is released: centering gives
    // Left off, Center on, Right off.
    setPressed(mdi, "Left", alignment == RichTextBox::AlignLeft);
    setPressed(mdi, "Center", alignment == RichTextBox::AlignCenter);
    setPressed(mdi, "Right", alignment == RichTextBox::AlignRight);
    if (QToolBar *bar = mdi.hostWidget()->findChild<QToolBar *>(QStringLiteral("tbrFormat")))
        bar->update();
    // A click on the toolbar must not leave the user typing outside the document.
    text->setFocus();
}

} // namespace

void ChangeCase(DocumentHost &mdi, bool upper)
{
    frmDocument *doc = mdi.activeDocument();
    if (!doc || doc->rtfText->SelLength() == 0)
        return;
    const QString selected = doc->rtfText->SelText();
    const QLocale locale;
    doc->rtfText->setSelText(upper ? locale.toUpper(selected) : locale.toLower(selected));
}

void SetCharOffset(DocumentHost &mdi, int twips)
{
    if (frmDocument *doc = mdi.activeDocument())
        doc->rtfText->setSelCharOffset(twips);
}

namespace {

int steppedIndent(int twips, int direction)
{
    // The direction is +1 or -1. The sum is rounded to whole twips and then held at zero, so an
    // outdent of a paragraph without indent leaves it at 0.
    return std::max(0, int(std::lround(twips + direction * IndentStepTwips)));
}

} // namespace

// One step in or out, never below zero. Paragraphs with different indents each move by a step of their
// own, so a mixed selection keeps its shape.
void Indent(DocumentHost &mdi, int direction)
{
    frmDocument *doc = mdi.activeDocument();
    if (!doc)
        return;
    RichTextBox *text = doc->rtfText;
    if (const std::optional<int> common = text->SelIndent()) {
        text->setSelIndent(steppedIndent(*common, direction));
        return;
    }
    const QTextCursor selection = text->textCursor();
    QTextCursor all(text->document());
    all.beginEditBlock(); // one undo step for the whole selection
    text->splitLineGroups();
    QTextBlock block = text->document()->findBlock(selection.selectionStart());
    const QTextBlock last = text->document()->findBlock(selection.selectionEnd());
    for (;;) {
        // A paragraph's pieces move with it, once.
        if (!ParagraphPieces::continues(block)) {
            {
                // Moving the caret paragraph by paragraph is not a selection change the user made.
                const QSignalBlocker quiet(text);
                text->setTextCursor(QTextCursor(block));
            }
            text->setSelIndent(steppedIndent(text->SelIndent().value_or(0), direction));
        }
        if (block == last || !block.next().isValid())
            break;
        block = block.next();
    }
    all.endEditBlock();
    const QSignalBlocker quiet(text);
    text->setTextCursor(selection);
}

// The dialog starts from its own font, not the selection's; its choice goes onto the selection whole.
void FormatFont(DocumentHost &mdi)
{
    frmDocument *doc = mdi.activeDocument();
    if (!doc)
        return;
    RunReported(mdi.hostWidget(), QStringLiteral("frmMDI/mnuFormatFont_click"), [&] {
        qlCmDlg &dlg = mdi.commonDialog();
        dlg.setCancelError(true);
        try {
            dlg.ShowFont();
        } catch (const AppError &error) {
            if (error.number() == AppError::CancelSelected)
                return;
            throw;
        }
        RichTextBox *text = doc->rtfText;
        text->setSelBold(dlg.FontBold);
        // Qt's font dialog has no colour to choose, so its black is none the user chose: the text takes the
        // automatic colour, which is that black on a light palette and stays readable on a dark one.
        const quint32 bgr = dlg.FontColor;
        if (bgr == 0)
            setSelAutomaticColor(text);
        else
            text->setSelColor(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
        text->setSelFontName(dlg.FontName);
        text->setSelFontSize(dlg.FontSize);
        text->setSelItalic(dlg.FontItalic);
        text->setSelStrikeThru(dlg.FontStrikeThru);
        text->setSelUnderline(dlg.FontUnderline);
    });
}

void SelectAll(DocumentHost &mdi)
{
    if (frmDocument *doc = mdi.activeDocument()) {
        doc->rtfText->setSelStart(0);
        doc->rtfText->setSelLength(doc->rtfText->TextLength());
    }
}

void MarkClean(DocumentHost &mdi)
{
    if (frmDocument *doc = mdi.activeDocument()) {
        doc->bChanged = false;
        if (QAction *item = mdi.action("mnuEditMarkClean"))
            item->setEnabled(false);
    }
}

void Redo(DocumentHost &mdi)
{
    ShowMessageBox(mdi.hostWidget(),
                   QCoreApplication::translate("modEditing", "This function has not been implanted yet!"),
                   QCoreApplication::translate("modEditing", "Quillora"), 1, -1);
}

namespace {

// The menu items of the menu bar with a shortcut, searched on every key the document is offered.
QAction *enabledMenuShortcut(const QMenu *menu, const QKeySequence &key)
{
    for (QAction *item : menu->actions()) {
        // An item that opens a submenu is searched for its contents only; its own shortcut is not
        // looked at.
        if (QMenu *sub = item->menu()) {
            if (QAction *hit = enabledMenuShortcut(sub, key))
                return hit;
            continue;
        }
        // A disabled or hidden item does not claim its key, so the key stays with the document.
        if (item->isEnabled() && item->isVisible() && item->shortcuts().contains(key))
            return item;
    }
    return nullptr;
}

// Qt first offers a shortcut key to the focused widget as a ShortcutOverride event, and a widget
// that accepts it gets the key as ordinary input. This filter stops that offer when an enabled
// menu item has the same key, such as Ctrl+C, so the menu command runs instead of the control's
// built-in handling. The menus are searched at each key, so items enabled or disabled later count
// at once.
class ShortcutPrecedence : public QObject
{
public:
    ShortcutPrecedence(DocumentHost &mdi, QObject *parent) : QObject(parent), m_mdi(mdi) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys on the numeric pad carry an extra modifier that menu shortcuts normally lack;
        // without removing it they would not match.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const QKeySequence sequence(QKeyCombination(modifiers, Qt::Key(key->key())));
        for (QAction *top : m_mdi.mainMenuBar()->actions()) {
            const QMenu *menu = top->menu();
            if (menu && enabledMenuShortcut(menu, sequence)) {
                // Not wanted by the document: the shortcut map gives the key to the menu item.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DocumentHost &m_mdi;
};

} // namespace

void ToggleBold(DocumentHost &mdi)
{
    toggleButton(mdi, "Bold", &RichTextBox::SelBold, &RichTextBox::setSelBold);
}

void ToggleItalic(DocumentHost &mdi)
{
    toggleButton(mdi, "Italic", &RichTextBox::SelItalic, &RichTextBox::setSelItalic);
}

void ToggleUnderline(DocumentHost &mdi)
{
    toggleButton(mdi, "Underline", &RichTextBox::SelUnderline, &RichTextBox::setSelUnderline);
}

void ToggleStrikeThru(DocumentHost &mdi)
{
    toggleButton(mdi, "StrikeThru", &RichTextBox::SelStrikeThru, &RichTextBox::setSelStrikeThru);
}

void ToggleBullet(DocumentHost &mdi)
{
    RichTextBox *text = activeText(mdi);
    if (!text)
        return;
    const std::optional<bool> bullet = text->SelBullet();
    // Mixed counts as off, as in toggle(). This does not go through toggleButton because removing
    // the bullet needs a second step.
    if (!bullet || !*bullet) {
        text->setSelBullet(true);
        setPressed(mdi, "Bullet", true);
    } else {
        text->setSelBullet(false);
        // The hanging indent goes along with the bullet, or the paragraph's later lines would stay
        // set in.
        text->setSelHangingIndent(0);
        setPressed(mdi, "Bullet", false);
    }
}

void AlignLeft(DocumentHost &mdi)
{
    align(mdi, RichTextBox::AlignLeft);
}

void AlignCenter(DocumentHost &mdi)
{
    align(mdi, RichTextBox::AlignCenter);
}

void AlignRight(DocumentHost &mdi)
{
    align(mdi, RichTextBox::AlignRight);
}

void AttachDocument(DocumentHost &mdi, frmDocument &doc)
{
    // The control is the filter's parent and deletes it. The frmDocument constructor calls this
    // once per window; a second call would add another filter. The host is held by reference and
    // must outlive the control.
    doc.rtfText->installEventFilter(new ShortcutPrecedence(mdi, doc.rtfText));
}

} // namespace modEditing
