/*
 * Turns the caption of a menu entry into the help line that describes it, through a fixed table of
 * pairs: the beginning of a caption and its help text. The table holds untranslated source
 * strings, which QT_TRANSLATE_NOOP merely marks for Qt's translation tools; both halves are
 * translated at each lookup, so the answer follows the translators installed at that moment.
 * Nothing is cached and no state is kept between calls. The array's size is written out, so it has
 * to change together with the rows: a row taken out without lowering it leaves a pair of null
 * pointers at the end.
 */
#include "MenuHelp.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace modMenuStatus {

namespace {

// No prefix is the beginning of another, so the first hit is the only one. A prefix is translated as the
// beginning of its menu caption is, so the help line follows a translated menu.
constexpr std::array<std::pair<const char *, const char *>, 53> kHelpLines{{
    {QT_TRANSLATE_NOOP("MenuHelp", "&New"), QT_TRANSLATE_NOOP("MenuHelp", "Create a new document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Open"), QT_TRANSLATE_NOOP("MenuHelp", "Open an existing document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Close"), QT_TRANSLATE_NOOP("MenuHelp", "Close the active document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Clos&e All"), QT_TRANSLATE_NOOP("MenuHelp", "Close all documents")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Save"), QT_TRANSLATE_NOOP("MenuHelp", "Save the active document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Save &As"), QT_TRANSLATE_NOOP("MenuHelp", "Save the active document with a new name")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Save A&ll"), QT_TRANSLATE_NOOP("MenuHelp", "Save all documents")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Sa&ve Selection As"), QT_TRANSLATE_NOOP("MenuHelp", "Save selection as file...")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Revert to Save&d"), QT_TRANSLATE_NOOP("MenuHelp", "Revert the current document to the last saved version")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Mana&ge Files"), QT_TRANSLATE_NOOP("MenuHelp", "Copy, rename or delete files")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Print"), QT_TRANSLATE_NOOP("MenuHelp", "Print the active document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "E&xit"), QT_TRANSLATE_NOOP("MenuHelp", "Quit the application; prompts to save documents")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Undo"), QT_TRANSLATE_NOOP("MenuHelp", "Undo your last action")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Redo"), QT_TRANSLATE_NOOP("MenuHelp", "Redo the previously undone action")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Cu&t"), QT_TRANSLATE_NOOP("MenuHelp", "Cut the selection to the Clipboard")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Copy"), QT_TRANSLATE_NOOP("MenuHelp", "Copy the selection to the Clipboard")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Paste"), QT_TRANSLATE_NOOP("MenuHelp", "Insert Clipboard contents")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Delete"), QT_TRANSLATE_NOOP("MenuHelp", "Delete the selected text")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Select All"), QT_TRANSLATE_NOOP("MenuHelp", "Select the entire document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Mar&k Clean"), QT_TRANSLATE_NOOP("MenuHelp", "Mark the active document as unmodified")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Find"), QT_TRANSLATE_NOOP("MenuHelp", "Search for text in the active document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Find &Next"), QT_TRANSLATE_NOOP("MenuHelp", "Find next occurrence of search string")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Replace"), QT_TRANSLATE_NOOP("MenuHelp", "Replace occurrences of search string")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Go To"), QT_TRANSLATE_NOOP("MenuHelp", "Go to specified line")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Status Bar"), QT_TRANSLATE_NOOP("MenuHelp", "Show or hide the status bar")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Ruler"), QT_TRANSLATE_NOOP("MenuHelp", "Show or hide the ruler")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Fi&le Tree View"), QT_TRANSLATE_NOOP("MenuHelp", "Show or hide the file tree")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Full Screen"), QT_TRANSLATE_NOOP("MenuHelp", "Toggle full screen view")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&No Wrap"), QT_TRANSLATE_NOOP("MenuHelp", "Set view mode")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Word Wrap"), QT_TRANSLATE_NOOP("MenuHelp", "Set view mode")},
    {QT_TRANSLATE_NOOP("MenuHelp", "WY&SIWYG"), QT_TRANSLATE_NOOP("MenuHelp", "Set view mode")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Stay on &Top"), QT_TRANSLATE_NOOP("MenuHelp", "Make Quillora stay on top")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Document P&roperties"), QT_TRANSLATE_NOOP("MenuHelp", "View properties for this document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Time and &Date"), QT_TRANSLATE_NOOP("MenuHelp", "Insert current time and date")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Picture"), QT_TRANSLATE_NOOP("MenuHelp", "Insert picture from file")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Text File"), QT_TRANSLATE_NOOP("MenuHelp", "Insert file into active document")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Path and &File"), QT_TRANSLATE_NOOP("MenuHelp", "Insert path and filename")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Symbols"), QT_TRANSLATE_NOOP("MenuHelp", "Insert ANSI symbols")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Font"), QT_TRANSLATE_NOOP("MenuHelp", "Set selected text font")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Bullet"), QT_TRANSLATE_NOOP("MenuHelp", "Set bullets")},
    {QT_TRANSLATE_NOOP("MenuHelp", "To &Upper Case"), QT_TRANSLATE_NOOP("MenuHelp", "Change the selection to upper case")},
    {QT_TRANSLATE_NOOP("MenuHelp", "To &Lower Case"), QT_TRANSLATE_NOOP("MenuHelp", "Change the selection to lower case")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Increase &Indent"), QT_TRANSLATE_NOOP("MenuHelp", "Increase indentation of selected lines")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Reduce Indent"), QT_TRANSLATE_NOOP("MenuHelp", "Reduce indentation of selected lines")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Options"), QT_TRANSLATE_NOOP("MenuHelp", "Show the Options dialog")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Cascade"), QT_TRANSLATE_NOOP("MenuHelp", "Arrange windows so they overlap")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Tile &Horizontal"), QT_TRANSLATE_NOOP("MenuHelp", "Arrange windows as tiles down the screen")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Tile &Vertical"), QT_TRANSLATE_NOOP("MenuHelp", "Arrange windows as tiles across the screen")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Arrange Icons"), QT_TRANSLATE_NOOP("MenuHelp", "Arrange icons at the bottom of the window")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Minimize All"), QT_TRANSLATE_NOOP("MenuHelp", "Minimize windows")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&Restore All"), QT_TRANSLATE_NOOP("MenuHelp", "Restore windows to normal position")},
    {QT_TRANSLATE_NOOP("MenuHelp", "Tip of the &Day"), QT_TRANSLATE_NOOP("MenuHelp", "Display a tip of the day")},
    {QT_TRANSLATE_NOOP("MenuHelp", "&About"), QT_TRANSLATE_NOOP("MenuHelp", "Display program information, version number and copyright")},
}};

} // namespace

// The access key's "&" is part of what tells captions apart, so a caption must be passed with it
// still in place. "Clos&e All" does not begin with "&Close", and "Save &As" does not begin with
// "&Save"; with the "&" stripped, "Close" would be the beginning of "Close All" and "Save" of
// "Save As", and the shorter row, which stands first, would win. Moving an access key in a menu
// therefore means changing the row here too, or the entry loses its help line.
QString GetMenuHelp(const QString &caption)
{
    // Walks the rows in order and returns at the first hit. For "Save &As...\tF12" in an
    // untranslated program, the rows before "Save &As" fail and that one matches, the dots and the
    // shortcut after it being ignored; the result is "Save the active document with a new name".
    // The prefixes are distinct in the source language, but a translation can make one the
    // beginning of another, and then the earlier row decides. Prefix and help text use the same
    // "MenuHelp" context as the table's marks; with another one the lookup would not find their
    // translations.
    for (const auto &[prefix, line] : kHelpLines)
        if (caption.startsWith(QCoreApplication::translate("MenuHelp", prefix), Qt::CaseSensitive))
            return QCoreApplication::translate("MenuHelp", line);
    // An unknown caption is no error: the caller gets an empty string and can show it as it is.
    // The same happens to a known entry when the menu's own translation of its caption does not
    // begin with the translation of the prefix here, so the two have to be kept in step.
    return QString();
}

} // namespace modMenuStatus
