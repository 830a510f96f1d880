#pragma once

#include "Commands.h"

#include <QString>

#include <span>

// The menu bar, the popup menu and the five toolbars, declared once as data.
namespace ActionTable {

enum MenuFlag : unsigned {
    NoFlag = 0,
    Checkable = 1,
    StartsDisabled = 2,  // disabled when the window is created (Find Next, "--Recent Files--")
    Hidden = 4,          // hidden until it holds something (recent file items)
    AlwaysAvailable = 8, // left alone by the command state although its command is not (Full Screen)
    FollowsDocument = 16, // a submenu that the command state switches with the document (Script)
};

// depth 0: a top-level menu; 1: an item of it; 2: an item of the submenu above it.
// A row without objectName is a separator; a row followed by deeper rows is a submenu.
struct MenuRow
{
    int depth;
    const char *objectName;
    const char *caption;
    const char *shortcut; // QKeySequence portable text
    Cmd cmd;
    unsigned flags = NoFlag;
};

std::span<const MenuRow> menuBar();
std::span<const MenuRow> popupMenu(); // depth 1 and 2 rows of mnuPop

struct ButtonRow
{
    const char *key;
    const char *tooltip;
    Cmd cmd;
    const char *themeIcon;    // freedesktop icon name
    const char *fallbackIcon; // bundled resource
    bool checkable = false;
    bool alwaysAvailable = false; // left alone by the command state although its command is not
};

struct ToolbarDef
{
    const char *objectName;
    const char *title;
    std::span<const ButtonRow> buttons;
};

// Bands of cbrBar in band order; band 2 (the font boxes) has no buttons.
std::span<const ToolbarDef> toolbars();

// A second key for a command, one that the menu table gives to no command and the document does not use.
// A menu item with a shortcut of its own keeps that one first, so the menu shows it; the key of a command
// whose item has none (or that has no item) is the main window's alone and shows nowhere.
struct SecondaryKey
{
    const char *shortcut; // QKeySequence portable text
    Cmd cmd;
    const char *objectName; // its menu item, or nullptr
};

std::span<const SecondaryKey> secondaryKeys();

// A caption, tooltip or title of these tables in the language the user reads.
QString text(const char *source);

} // namespace ActionTable
