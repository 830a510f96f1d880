/*
 * Keeps the main window's menu items and toolbar buttons in step with the active document, sorting
 * them by the Availability each control carries. Switching on is split in two: EnableAll handles
 * the Document controls, and RefreshCommandState works out the rest from the text box and the
 * modified flag. After DisableAll both are needed to bring the controls back, and Manual ones stay
 * off because neither switches them on.
 */
#include "CommandState.h"

#include "RichTextBox.h"
#include "ReportError.h"
#include "CommandTarget.h"

#include <QAction>
#include <QComboBox>

namespace modGeneral {

namespace {

// The pressed look of a format button: the selection's attribute, or nothing for a mixed one.
std::optional<bool> pressedState(const RichTextBox &rtf, Cmd cmd, const std::optional<int> &align)
{
    // A character attribute without a single value reads as false and releases its button;
    // std::nullopt instead leaves the button untouched, as for commands that have no pressed look.
    switch (cmd) {
    case Cmd::ToggleBold: return rtf.SelBold().value_or(false);
    case Cmd::ToggleItalic: return rtf.SelItalic().value_or(false);
    case Cmd::ToggleUnderline: return rtf.SelUnderline().value_or(false);
    case Cmd::ToggleStrikeThru: return rtf.SelStrikeThru().value_or(false);
    case Cmd::FormatBullet: return rtf.SelBullet().value_or(false);
    // Mixed alignments leave the three buttons as they are.
    case Cmd::AlignLeft: return align ? std::optional<bool>(*align == RichTextBox::AlignLeft) : std::nullopt;
    case Cmd::AlignCenter: return align ? std::optional<bool>(*align == RichTextBox::AlignCenter) : std::nullopt;
    case Cmd::AlignRight: return align ? std::optional<bool>(*align == RichTextBox::AlignRight) : std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

void EnableAll(CommandTarget &mdi)
{
    RunReported(mdi.hostWidget(), QStringLiteral("modGeneral\\EnableAll"), [&] {
        for (const CommandControl &c : mdi.commandControls())
            if (c.when == Availability::Document)
                c.action->setEnabled(true);
    });
}

// This reaches further than EnableAll: Selection, Undo, Clipboard, Changed, Revert and Manual
// controls go off too.
void DisableAll(CommandTarget &mdi)
{
    RunReported(mdi.hostWidget(), QStringLiteral("modGeneral\\DisableAll"), [&] {
        for (const CommandControl &c : mdi.commandControls())
            if (c.when != Availability::Always)
                c.action->setEnabled(false);
    });
}

void RefreshCommandState(CommandTarget &mdi)
{
    // Without an active text box the controls keep their present state; switching them off is left
    // to DisableAll.
    RichTextBox *rtf = mdi.activeText();
    if (!rtf)
        return;
    const bool changed = mdi.activeModified();
    // An edited document that was never saved enables Changed controls but not Revert ones.
    const bool revert = !mdi.activeUntitled() && changed;
    const bool selection = rtf->SelLength() > 0;
    const bool undo = rtf->CanUndo();
    const bool clipboard = mdi.clipboardHasText();
    const std::optional<int> align = rtf->SelAlignment();

    for (const CommandControl &c : mdi.commandControls()) {
        switch (c.when) {
        case Availability::Selection: c.action->setEnabled(selection); break;
        case Availability::Undo: c.action->setEnabled(undo); break;
        case Availability::Clipboard: c.action->setEnabled(clipboard); break;
        case Availability::Changed: c.action->setEnabled(changed); break;
        case Availability::Revert: c.action->setEnabled(revert); break;
        case Availability::Always:
        case Availability::Document:
        case Availability::Manual: break;
        }
        // The format buttons show the selection's attributes; the program sets their pressed look.
        if (c.action->isCheckable())
            if (const std::optional<bool> pressed = pressedState(*rtf, c.cmd, align))
                c.action->setChecked(*pressed);
    }

    // A selection without one font name or size leaves that box showing its previous text. Sizes
    // print without trailing zeros: 12 gives "12", 10.5 gives "10.5".
    if (const std::optional<QString> name = rtf->SelFontName())
        mdi.fontNameBox()->setCurrentText(*name);
    if (const std::optional<double> size = rtf->SelFontSize())
        mdi.fontSizeBox()->setCurrentText(QString::number(*size));
}

} // namespace modGeneral
