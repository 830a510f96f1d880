/*
 * Switches the editor's menu items and toolbar buttons on and off to suit the active document. One
 * table drives the two bulk routines: EnableAll switches on just the rows marked for it, and
 * DisableAll switches off the whole table. RefreshCommandState works without the table, setting
 * the commands that hang on the selection, modified flag, undo buffer and clipboard, and showing
 * the selection's format in the format buttons and font boxes. Nothing is remembered between
 * calls; the current state is asked of CommandTarget and the active text box.
 */
#include "CommandState.h"

#include "RichTextBox.h"
#include "ReportError.h"
#include "CommandTarget.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace modGeneral {

namespace {

// One command that EnableAll or DisableAll touches: a menu item, or a toolbar button by its key.
struct Target
{
    const char *toolbar; // nullptr for a menu item
    const char *name;
    // False for a command that needs more than an open document, such as a selection or something
    // to undo: EnableAll leaves it as it stands, while DisableAll still switches it off.
    bool enableAll;
};

// In the order the routines walk them.
constexpr Target kTargets[] = {
    {nullptr, "mnuFileClose", true},
    {nullptr, "mnuFileCloseAll", true},
    {nullptr, "mnuFileSave", true},
    {nullptr, "mnuFileSaveAs", true},
    {nullptr, "mnuFileSaveAll", true},
    {nullptr, "mnuFilePrint", true},
    {nullptr, "mnuFileSaveSelectionAs", false},
    {nullptr, "mnuFileRevert", false},
    {nullptr, "mnuEditUndo", false},
    {nullptr, "mnuEditRedo", false},
    {nullptr, "mnuEditCut", false},
    {nullptr, "mnuEditCopy", false},
    {nullptr, "mnuEditDelete", false},
    {nullptr, "mnuEditPaste", false},
    {nullptr, "mnuEditSelectAll", true},
    {nullptr, "mnuEditMarkClean", false},
    {nullptr, "mnuSearchFind", true},
    {nullptr, "mnuSearchReplace", true},
    {nullptr, "mnuSearchGoTo", true},
    {nullptr, "mnuSearchFindNext", false},
    {nullptr, "mnuViewDocumentProperties", true},
    {nullptr, "mnuInsertTimeDate", true},
    {nullptr, "mnuInsertPicture", true},
    {nullptr, "mnuInsertTextFile", true},
    {nullptr, "mnuInsertPathandFile", true},
    {nullptr, "mnuInsertSymbols", true},
    {nullptr, "mnuFormatFont", true},
    {nullptr, "mnuFormatBullet", true},
    {nullptr, "mnuFormatIndent", true},
    {nullptr, "mnuFormatOutdent", true},
    {nullptr, "mnuFormatLower", true},
    {nullptr, "mnuFormatUpper", true},
    {nullptr, "mnuFormatScript", true},
    {"tbrStandard", "Save", true},
    {"tbrStandard", "Print", true},
    {"tbrStandard", "FullScreen", true},
    {"tbrStandard", "WordWrap", true},
    {"tbrStandard", "Indent", true},
    {"tbrStandard", "Outdent", true},
    {"tbrStandard", "Cut", false},
    {"tbrStandard", "Copy", false},
    {"tbrStandard", "Paste", false},
    {"tbrStandard", "Undo", false},
    {"tbrStandard", "Redo", false},
    {"tbrFormat", "Find", true},
    {"tbrFormat", "Bold", true},
    {"tbrFormat", "Italic", true},
    {"tbrFormat", "Underline", true},
    {"tbrFormat", "StrikeThru", true},
    {"tbrFormat", "Left", true},
    {"tbrFormat", "Center", true},
    {"tbrFormat", "Right", true},
    {"tbrFormat", "Bullet", true},
    {"tbrFile", "Close", true},
    {"tbrFile", "Save", true},
    {"tbrFile", "SaveAll", true},
    {"tbrFile", "Print", true},
    {"tbrEdit", "Indent", true},
    {"tbrEdit", "Outdent", true},
    {"tbrEdit", "Cut", false},
    {"tbrEdit", "Copy", false},
    {"tbrEdit", "Paste", false},
    {"tbrEdit", "Undo", false},
    {"tbrEdit", "Redo", false},
};

// A button needs its toolbar as well as its key, since a key such as Save occurs in more than one
// toolbar. A row that finds no action raises an error, so the returned pointer is never null.
QAction *targetAction(CommandTarget &mdi, const Target &t)
{
    QAction *a = t.toolbar ? mdi.button(t.toolbar, t.name) : mdi.action(t.name);
    if (!a)
        throw AppError(AppError::InvalidPropertyValue, QStringLiteral("No command named ") + QLatin1String(t.name));
    return a;
}

// Unlike targetAction, this helper and the two below skip a command the window does not have, so a
// refresh carries on past it.
void setEnabled(CommandTarget &mdi, const char *name, bool on)
{
    if (QAction *a = mdi.action(name))
        a->setEnabled(on);
}

void setButton(CommandTarget &mdi, const char *toolbar, const char *key, bool on)
{
    if (QAction *a = mdi.button(toolbar, key))
        a->setEnabled(on);
}

void setPressed(CommandTarget &mdi, const char *key, bool pressed)
{
    if (QAction *a = mdi.button("tbrFormat", key))
        a->setChecked(pressed);
}

} // namespace

void EnableAll(CommandTarget &mdi)
{
    // A missing command throws out of the loop: rows before it are already enabled, and rows after
    // it stay as they were.
    RunReported(mdi.hostWidget(), QStringLiteral("modGeneral\\EnableAll"), [&] {
        for (const Target &t : kTargets)
            if (t.enableAll)
                targetAction(mdi, t)->setEnabled(true);
    });
}

void DisableAll(CommandTarget &mdi)
{
    // There is no enableAll test here, so commands that RefreshCommandState enabled one by one go
    // off too.
    RunReported(mdi.hostWidget(), QStringLiteral("modGeneral\\DisableAll"), [&] {
        for (const Target &t : kTargets)
            targetAction(mdi, t)->setEnabled(false);
    });
}

void RefreshCommandState(CommandTarget &mdi)
{
    // Without an active text box, commands, buttons and font boxes all keep their last state;
    // switching commands off is left to DisableAll.
    RichTextBox *rtf = mdi.activeText();
    if (!rtf)
        return;
    const bool changed = mdi.activeModified();

    // Reverting needs both a saved file to go back to and changes to drop. A modified document
    // that was never saved gives false && true, so the item is off.
    setEnabled(mdi, "mnuFileRevert", !mdi.activeUntitled() && changed);
    const bool selection = rtf->SelLength() > 0;
    const bool undo = rtf->CanUndo();
    const bool clipboard = mdi.clipboardHasText();
    setEnabled(mdi, "mnuFileSaveSelectionAs", selection);
    setEnabled(mdi, "mnuEditUndo", undo);
    setEnabled(mdi, "mnuEditCut", selection);
    setEnabled(mdi, "mnuEditCopy", selection);
    setEnabled(mdi, "mnuEditPaste", clipboard);
    setEnabled(mdi, "mnuEditDelete", selection);
    setEnabled(mdi, "mnuEditMarkClean", changed);
    // Both toolbars carry these four keys and get the same values as the Edit menu, so the three
    // places agree.
    for (const char *bar : {"tbrStandard", "tbrEdit"}) {
        setButton(mdi, bar, "Undo", undo);
        setButton(mdi, bar, "Cut", selection);
        setButton(mdi, bar, "Copy", selection);
        setButton(mdi, bar, "Paste", clipboard);
    }

    // Mixed alignments leave the three buttons as they are.
    if (const std::optional<int> align = rtf->SelAlignment()) {
        // All three buttons are compared with the one value, so pressing one releases the others:
        // centred text gives false, true, false.
        setPressed(mdi, "Left", *align == RichTextBox::AlignLeft);
        setPressed(mdi, "Center", *align == RichTextBox::AlignCenter);
        setPressed(mdi, "Right", *align == RichTextBox::AlignRight);
    }
    // An empty optional, as when the selection has no single value, shows as a released button
    // here, whereas the alignment buttons above keep their state.
    setPressed(mdi, "Bold", rtf->SelBold().value_or(false));
    setPressed(mdi, "Italic", rtf->SelItalic().value_or(false));
    setPressed(mdi, "Underline", rtf->SelUnderline().value_or(false));
    setPressed(mdi, "StrikeThru", rtf->SelStrikeThru().value_or(false));
    setPressed(mdi, "Bullet", rtf->SelBullet().value_or(false));

    // With no single font name or size to show, the box keeps its earlier text.
    if (const std::optional<QString> name = rtf->SelFontName())
        mdi.fontNameBox()->setCurrentText(*name);
    // QString::number writes no trailing zeros, so 12.0 shows as 12 and 10.5 as 10.5.
    if (const std::optional<double> size = rtf->SelFontSize())
        mdi.fontSizeBox()->setCurrentText(QString::number(*size));
}

} // namespace modGeneral
