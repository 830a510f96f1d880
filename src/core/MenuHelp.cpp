/*
 * Looks up the status bar text for a menu caption in a fixed table that pairs the beginning of a
 * caption with its help line. GetMenuHelp compares the caption with each prefix in turn and
 * returns the line of the first one that fits. The table is constant and nothing is kept between
 * calls, so calls may come in any order.
 */
#include "MenuHelp.h"

#include <array>
#include <utility>

namespace modMenuStatus {

namespace {

// No prefix is the beginning of another, so the first hit is the only one.
constexpr std::array<std::pair<const char *, const char *>, 53> kHelpLines{{
    {"&New", "Create a new document"},
    {"&Open", "Open an existing document"},
    {"&Close", "Close the active document"},
    {"Clos&e All", "Close all documents"},
    {"&Save", "Save the active document"},
    {"Save &As", "Save the active document with a new name"},
    {"Save A&ll", "Save all documents"},
    {"Sa&ve Selection As", "Save selection as file..."},
    {"Revert to Save&d", "Revert the current document to the last saved version"},
    {"Mana&ge Files", "Copy, rename or delete files"},
    {"&Print", "Print the active document"},
    {"E&xit", "Quit the application; prompts to save documents"},
    {"&Undo", "Undo your last action"},
    {"&Redo", "Redo the previously undone action"},
    {"Cu&t", "Cut the selection to the Clipboard"},
    {"&Copy", "Copy the selection to the Clipboard"},
    {"&Paste", "Insert Clipboard contents"},
    {"&Delete", "Delete the selected text"},
    {"&Select All", "Select the entire document"},
    {"Mar&k Clean", "Mark the active document as unmodified"},
    {"&Find", "Search for text in the active document"},
    {"Find &Next", "Find next occurrence of search string"},
    {"&Replace", "Replace occurrences of search string"},
    {"&Go To", "Go to specified line"},
    {"&Status Bar", "Show or hide the status bar"},
    {"&Ruler", "Show or hide the ruler"},
    {"Fi&le Tree View", "Show or hide the file tree"},
    {"&Full Screen", "Toggle full screen view"},
    {"&No Wrap", "Set view mode"},
    {"&Word Wrap", "Set view mode"},
    {"WY&SIWYG", "Set view mode"},
    {"Stay on &Top", "Make Quillora stay on top"},
    {"Document P&roperties", "View properties for this document"},
    {"Time and &Date", "Insert current time and date"},
    {"&Picture", "Insert picture from file"},
    {"&Text File", "Insert file into active document"},
    {"Path and &File", "Insert path and filename"},
    {"&Symbols", "Insert ANSI symbols"},
    {"&Font", "Set selected text font"},
    {"&Bullet", "Set bullets"},
    {"To &Upper Case", "Change the selection to upper case"},
    {"To &Lower Case", "Change the selection to lower case"},
    {"Increase &Indent", "Increase indentation of selected lines"},
    {"&Reduce Indent", "Reduce indentation of selected lines"},
    {"&Options", "Show the Options dialog"},
    {"&Cascade", "Arrange windows so they overlap"},
    {"Tile &Horizontal", "Arrange windows as tiles down the screen"},
    {"Tile &Vertical", "Arrange windows as tiles across the screen"},
    {"&Arrange Icons", "Arrange icons at the bottom of the window"},
    {"&Minimize All", "Minimize windows"},
    {"&Restore All", "Restore windows to normal position"},
    {"Tip of the &Day", "Display a tip of the day"},
    {"&About", "Display program information, version number and copyright"},
}};

} // namespace

// Whatever follows the prefix is ignored: "Save &As...\tF12" fails on "&Save", because it begins
// with "S" and not "&", then fits "Save &As". Moving the "&" in a menu caption therefore loses its
// help line unless the table is changed to match.
QString GetMenuHelp(const QString &caption)
{
    // Table order decides between overlapping prefixes: an entry for "&New Window" would have to
    // stand before "&New" to be reached. A new entry also needs the array's written size raised,
    // or the table does not compile. Both strings are read as Latin-1, so a UTF-8 character
    // outside ASCII would show as several wrong ones.
    for (const auto &[prefix, line] : kHelpLines)
        if (caption.startsWith(QLatin1String(prefix), Qt::CaseSensitive))
            return QLatin1String(line);
    // An empty caption ends here too, since no prefix in the table is empty.
    return QString();
}

} // namespace modMenuStatus
