/*
 * Keeps the menu bar, the popup menu, the toolbars and the extra shortcuts as constant tables and
 * hands them out as read-only spans. Each row that can be chosen ties its text to a Cmd value, so
 * a menu item and a button with the same Cmd stand for one command without knowing of each other.
 * The strings stay in their source language here: QT_TRANSLATE_NOOP only marks them for
 * extraction, and a reader passes them through text() for the wording to show. No widget is built
 * and no state changes, so the accessors can be called in any order.
 */
#include "ActionTable.h"

#include <QCoreApplication>

#include <array>

namespace ActionTable {

namespace {

using enum Cmd;

// The order of the rows is the structure: a row belongs to the nearest row above it with a smaller
// depth. So mnuFilePrintConfig at depth 1 takes in the two depth 2 rows that follow, and
// mnuFilePrint, back at depth 1, ends that submenu; moving a row can change its parent. Rows that
// open a menu carry None, since they run nothing themselves. The eight recent file rows share
// FileMRUItem, so within the table only the object name tells them apart. No shortcut occurs twice
// here, because Qt treats a key shared by two active actions as ambiguous and triggers neither.
constexpr MenuRow kMenuBar[] = {
    {0, "mnuFile", QT_TRANSLATE_NOOP("ActionTable", "&File"), "", None},
    {1, "mnuFileNew", QT_TRANSLATE_NOOP("ActionTable", "&New"), "Ctrl+N", FileNew},
    {1, "mnuFileOpen", QT_TRANSLATE_NOOP("ActionTable", "&Open..."), "Ctrl+O", FileOpen},
    {1, "mnuFileClose", QT_TRANSLATE_NOOP("ActionTable", "&Close"), "", FileClose},
    {1, "mnuFileCloseAll", QT_TRANSLATE_NOOP("ActionTable", "Clos&e All"), "", FileCloseAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileSave", QT_TRANSLATE_NOOP("ActionTable", "&Save"), "Ctrl+S", FileSave},
    {1, "mnuFileSaveAs", QT_TRANSLATE_NOOP("ActionTable", "Save &As..."), "F12", FileSaveAs},
    {1, "mnuFileSaveAll", QT_TRANSLATE_NOOP("ActionTable", "Save A&ll"), "Ctrl+Shift+F12", FileSaveAll},
    {1, "mnuFileSaveSelectionAs", QT_TRANSLATE_NOOP("ActionTable", "Sa&ve Selection As..."), "", FileSaveSelectionAs},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileRevert", QT_TRANSLATE_NOOP("ActionTable", "Revert to Save&d"), "", FileRevert},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileManageFiles", QT_TRANSLATE_NOOP("ActionTable", "Mana&ge Files..."), "F4", FileManageFiles},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFilePrintConfig", QT_TRANSLATE_NOOP("ActionTable", "Print Configura&tion"), "", None},
    {2, "mnuFilePageSetup", QT_TRANSLATE_NOOP("ActionTable", "Page Set&up..."), "", FilePageSetup},
    {2, "mnuFilePrintSetup", QT_TRANSLATE_NOOP("ActionTable", "Print Se&tup..."), "", FilePrintSetup},
    {1, "mnuFilePrint", QT_TRANSLATE_NOOP("ActionTable", "&Print"), "Ctrl+P", FilePrint},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileRecent", QT_TRANSLATE_NOOP("ActionTable", "Recent F&iles"), "", None},
    {2, "mnuFileMRUTemp", QT_TRANSLATE_NOOP("ActionTable", "--Recent Files--"), "", None, StartsDisabled},
    {2, "mnuFileMRUItem1", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem2", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem3", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem4", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem5", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem6", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem7", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem8", "", "", FileMRUItem, Hidden},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileExit", QT_TRANSLATE_NOOP("ActionTable", "E&xit"), "", FileExit},

    {0, "mnuEdit", QT_TRANSLATE_NOOP("ActionTable", "&Edit"), "", None},
    {1, "mnuEditUndo", QT_TRANSLATE_NOOP("ActionTable", "&Undo"), "Ctrl+Z", EditUndo},
    {1, "mnuEditRedo", QT_TRANSLATE_NOOP("ActionTable", "&Redo"), "Ctrl+Y", EditRedo},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditCut", QT_TRANSLATE_NOOP("ActionTable", "Cu&t"), "Ctrl+X", EditCut},
    {1, "mnuEditCopy", QT_TRANSLATE_NOOP("ActionTable", "&Copy"), "Ctrl+C", EditCopy},
    {1, "mnuEditPaste", QT_TRANSLATE_NOOP("ActionTable", "&Paste"), "Ctrl+V", EditPaste},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditDelete", QT_TRANSLATE_NOOP("ActionTable", "&Delete"), "Del", EditDelete},
    {1, "mnuEditSelectAll", QT_TRANSLATE_NOOP("ActionTable", "&Select All"), "Ctrl+A", EditSelectAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditMarkClean", QT_TRANSLATE_NOOP("ActionTable", "Mar&k Clean"), "", EditMarkClean},

    {0, "mnuSearch", QT_TRANSLATE_NOOP("ActionTable", "&Search"), "", None},
    {1, "mnuSearchFind", QT_TRANSLATE_NOOP("ActionTable", "&Find..."), "Ctrl+F", SearchFind},
    {1, "mnuSearchFindNext", QT_TRANSLATE_NOOP("ActionTable", "Find &Next"), "F3", SearchFindNext, StartsDisabled},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuSearchReplace", QT_TRANSLATE_NOOP("ActionTable", "&Replace..."), "Ctrl+R", SearchReplace},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuSearchGoTo", QT_TRANSLATE_NOOP("ActionTable", "&Go To..."), "Ctrl+G", SearchGoTo},

    {0, "mnuView", QT_TRANSLATE_NOOP("ActionTable", "&View"), "", None},
    {1, "mnuViewStatusBar", QT_TRANSLATE_NOOP("ActionTable", "&Status Bar"), "", ViewStatusBar, Checkable},
    {1, "mnuViewRuler", QT_TRANSLATE_NOOP("ActionTable", "&Ruler"), "", ViewRuler, Checkable},
    {1, "mnuViewFileTree", QT_TRANSLATE_NOOP("ActionTable", "Fi&le Tree View"), "", ViewFileTree, Checkable},
    {1, "mnuViewFullScreen", QT_TRANSLATE_NOOP("ActionTable", "&Full Screen"), "F11", ViewFullScreen, AlwaysAvailable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewToolbars", QT_TRANSLATE_NOOP("ActionTable", "T&oolbars"), "", None},
    {2, "mnuViewToolbarStandard", QT_TRANSLATE_NOOP("ActionTable", "&Standard"), "", ViewToolbarStandard, Checkable},
    {2, "mnuViewToolbarFile", QT_TRANSLATE_NOOP("ActionTable", "&File"), "", ViewToolbarFile, Checkable},
    {2, "mnuViewToolbarEdit", QT_TRANSLATE_NOOP("ActionTable", "&Edit"), "", ViewToolbarEdit, Checkable},
    {2, "mnuViewToolbarFormat", QT_TRANSLATE_NOOP("ActionTable", "Fo&rmat"), "", ViewToolbarFormat, Checkable},
    {2, "mnuViewToolbarFont", QT_TRANSLATE_NOOP("ActionTable", "F&ont"), "", ViewToolbarFont, Checkable},
    {2, "mnuViewToolbarWindow", QT_TRANSLATE_NOOP("ActionTable", "&Window"), "", ViewToolbarWindow, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewStayonTop", QT_TRANSLATE_NOOP("ActionTable", "Stay on &Top"), "", ViewStayOnTop, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewMode0", QT_TRANSLATE_NOOP("ActionTable", "&No Wrap"), "", ViewModeNoWrap, Checkable},
    {1, "mnuViewMode1", QT_TRANSLATE_NOOP("ActionTable", "&Word Wrap"), "", ViewModeWordWrap, Checkable},
    {1, "mnuViewMode2", QT_TRANSLATE_NOOP("ActionTable", "WY&SIWYG"), "", ViewModeWysiwyg, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewDocumentProperties", QT_TRANSLATE_NOOP("ActionTable", "Document P&roperties"), "Shift+F3", ViewDocumentProperties},

    {0, "mnuInsert", QT_TRANSLATE_NOOP("ActionTable", "&Insert"), "", None},
    {1, "mnuInsertTimeDate", QT_TRANSLATE_NOOP("ActionTable", "Time and &Date..."), "Ctrl+D", InsertTimeDate},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertPicture", QT_TRANSLATE_NOOP("ActionTable", "&Picture..."), "Shift+Ins", InsertPicture},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertTextFile", QT_TRANSLATE_NOOP("ActionTable", "&Text File..."), "", InsertTextFile},
    {1, "mnuInsertPathandFile", QT_TRANSLATE_NOOP("ActionTable", "Path and &File"), "", InsertPathAndFile},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertSymbols", QT_TRANSLATE_NOOP("ActionTable", "&Symbols..."), "Ctrl+U", InsertSymbols},

    {0, "mnuFormat", QT_TRANSLATE_NOOP("ActionTable", "F&ormat"), "", None},
    {1, "mnuFormatFont", QT_TRANSLATE_NOOP("ActionTable", "&Font..."), "Ctrl+T", FormatFont},
    {1, "mnuFormatBullet", QT_TRANSLATE_NOOP("ActionTable", "&Bullet"), "Ctrl+B", FormatBullet},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatUpper", QT_TRANSLATE_NOOP("ActionTable", "To &Upper Case"), "Ctrl+F5", FormatUpper},
    {1, "mnuFormatLower", QT_TRANSLATE_NOOP("ActionTable", "To &Lower Case"), "Shift+F5", FormatLower},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatScript", QT_TRANSLATE_NOOP("ActionTable", "&Script"), "", None, FollowsDocument},
    {2, "mnuFormatScriptNoScript", QT_TRANSLATE_NOOP("ActionTable", "&No Scripting"), "", FormatNoScript},
    {2, "mnuFormatScriptSuperScript", QT_TRANSLATE_NOOP("ActionTable", "&SuperScript"), "", FormatSuperScript},
    {2, "mnuFormatScriptSubScript", QT_TRANSLATE_NOOP("ActionTable", "S&ubScript"), "", FormatSubScript},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatIndent", QT_TRANSLATE_NOOP("ActionTable", "Increase &Indent"), "Ctrl+F1", FormatIndent},
    {1, "mnuFormatOutdent", QT_TRANSLATE_NOOP("ActionTable", "&Reduce Indent"), "Shift+F1", FormatOutdent},

    {0, "mnuTools", QT_TRANSLATE_NOOP("ActionTable", "&Tools"), "", None},
    {1, "mnuToolsOptions", QT_TRANSLATE_NOOP("ActionTable", "&Options..."), "", ToolsOptions},

    {0, "mnuWindow", QT_TRANSLATE_NOOP("ActionTable", "&Window"), "", None},
    {1, "mnuWindowNewWindow", QT_TRANSLATE_NOOP("ActionTable", "&New Window"), "", WindowNewWindow},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuWindowCascade", QT_TRANSLATE_NOOP("ActionTable", "&Cascade"), "", WindowCascade},
    {1, "mnuWindowTileHorizontal", QT_TRANSLATE_NOOP("ActionTable", "Tile &Horizontal"), "", WindowTileHorizontal},
    {1, "mnuWindowTileVertical", QT_TRANSLATE_NOOP("ActionTable", "Tile &Vertical"), "", WindowTileVertical},
    {1, "mnuWindowArrangeIcons", QT_TRANSLATE_NOOP("ActionTable", "&Arrange Icons"), "", WindowArrangeIcons},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuWindowMinimizeAll", QT_TRANSLATE_NOOP("ActionTable", "&Minimize All"), "", WindowMinimizeAll},
    {1, "mnuWindowRestoreAll", QT_TRANSLATE_NOOP("ActionTable", "&Restore All"), "", WindowRestoreAll},

    {0, "mnuHelp", QT_TRANSLATE_NOOP("ActionTable", "&Help"), "", None},
    {1, "mnuHelpContents", QT_TRANSLATE_NOOP("ActionTable", "&Contents"), "F1", HelpContents},
    {1, "mnuHelpIndex", QT_TRANSLATE_NOOP("ActionTable", "&Index"), "", HelpIndex},
    {1, "mnuHelpSearch", QT_TRANSLATE_NOOP("ActionTable", "&Search"), "", HelpSearch},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuHelpTipoftheDay", QT_TRANSLATE_NOOP("ActionTable", "Tip of the &Day"), "", HelpTipOfTheDay},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuHelpAbout", QT_TRANSLATE_NOOP("ActionTable", "&About Quillora..."), "", HelpAbout},
};

// Popup items run the same commands as their Edit menu twins but carry no shortcut of their own.
constexpr MenuRow kPopup[] = {
    {1, "mnuPopUndo", QT_TRANSLATE_NOOP("ActionTable", "&Undo"), "", EditUndo},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopCut", QT_TRANSLATE_NOOP("ActionTable", "Cu&t"), "", EditCut},
    {1, "mnuPopCopy", QT_TRANSLATE_NOOP("ActionTable", "&Copy"), "", EditCopy},
    {1, "mnuPopPaste", QT_TRANSLATE_NOOP("ActionTable", "&Paste"), "", EditPaste},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopDelete", QT_TRANSLATE_NOOP("ActionTable", "&Delete"), "", EditDelete},
    {1, "mnuPopSelectAll", QT_TRANSLATE_NOOP("ActionTable", "&Select All"), "", EditSelectAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopCase", QT_TRANSLATE_NOOP("ActionTable", "C&hange Case"), "", None},
    {2, "mnuPopCaseUpper", QT_TRANSLATE_NOOP("ActionTable", "&Upper Case"), "", PopCaseUpper},
    {2, "mnuPopCaseLower", QT_TRANSLATE_NOOP("ActionTable", "&Lower Case"), "", PopCaseLower},
};

// A key is unique only within its own toolbar: New, Open, Save and Print occur here and in kFile
// with the same commands. WordWrap is the one button in all these tables that sets checkable, and
// its ToggleWordWrap is a command of its own, separate from the ViewModeWordWrap of the View menu.
// Flags belong to a row and not to its command, so FullScreen here does not inherit the
// AlwaysAvailable that mnuViewFullScreen carries for the same Cmd.
constexpr ButtonRow kStandard[] = {
    {"New", QT_TRANSLATE_NOOP("ActionTable", "Create a new document"), FileNew, "document-new", "new"},
    {"Open", QT_TRANSLATE_NOOP("ActionTable", "Open an existing document"), FileOpen, "document-open", "open"},
    {"Save", QT_TRANSLATE_NOOP("ActionTable", "Save the active document"), FileSave, "document-save", "save"},
    {"Print", QT_TRANSLATE_NOOP("ActionTable", "Print the active document"), FilePrint, "document-print", "print"},
    {"FullScreen", QT_TRANSLATE_NOOP("ActionTable", "View the active document in full screen mode"), ViewFullScreen, "view-fullscreen", "fullscreen"},
    {"WordWrap", QT_TRANSLATE_NOOP("ActionTable", "Toggle Word Wrap"), ToggleWordWrap, "format-justify-fill", "wordwrap", true},
    {"Cut", QT_TRANSLATE_NOOP("ActionTable", "Cut the selection to the Clipboard"), EditCut, "edit-cut", "cut"},
    {"Copy", QT_TRANSLATE_NOOP("ActionTable", "Copy the selection to the Clipboard"), EditCopy, "edit-copy", "copy"},
    {"Paste", QT_TRANSLATE_NOOP("ActionTable", "Insert Clipboard contents"), EditPaste, "edit-paste", "paste"},
    {"Undo", QT_TRANSLATE_NOOP("ActionTable", "Undo the last action"), EditUndo, "edit-undo", "undo"},
    {"Redo", QT_TRANSLATE_NOOP("ActionTable", "Redo the previously undone action"), EditRedo, "edit-redo", "redo"},
    {"Outdent", QT_TRANSLATE_NOOP("ActionTable", "Reduce indentation of selected lines"), FormatOutdent, "format-indent-less", "outdent"},
    {"Indent", QT_TRANSLATE_NOOP("ActionTable", "Increase indentation of selected lines"), FormatIndent, "format-indent-more", "indent"},
    {"Help", QT_TRANSLATE_NOOP("ActionTable", "Display help contents"), HelpContents, "help-contents", "help"},
};

// Bold, Italic, Underline, StrikeThru and the three alignment buttons have commands that no menu
// row carries, so removing one of them here takes away its only entry in the menu and button
// tables; ToggleItalic alone is also reached by a key, in kSecondaryKeys. Find and Bullet repeat
// commands that the Search and Format menus offer.
constexpr ButtonRow kFormat[] = {
    {"Find", QT_TRANSLATE_NOOP("ActionTable", "Find the specified text"), SearchFind, "edit-find", "find"},
    {"Bold", QT_TRANSLATE_NOOP("ActionTable", "Make selected text bold"), ToggleBold, "format-text-bold", "bold"},
    {"Italic", QT_TRANSLATE_NOOP("ActionTable", "Make selected text italic"), ToggleItalic, "format-text-italic", "italic"},
    {"Underline", QT_TRANSLATE_NOOP("ActionTable", "Make selected text underline"), ToggleUnderline, "format-text-underline", "underline"},
    {"StrikeThru", QT_TRANSLATE_NOOP("ActionTable", "Make selected text strike through"), ToggleStrikeThru, "format-text-strikethrough", "strikethru"},
    {"Left", QT_TRANSLATE_NOOP("ActionTable", "Align selected lines to left"), AlignLeft, "format-justify-left", "left"},
    {"Center", QT_TRANSLATE_NOOP("ActionTable", "Align selected lines to center"), AlignCenter, "format-justify-center", "center"},
    {"Right", QT_TRANSLATE_NOOP("ActionTable", "Align selected lines to right"), AlignRight, "format-justify-right", "right"},
    {"Bullet", QT_TRANSLATE_NOOP("ActionTable", "Set bullets"), FormatBullet, "format-list-unordered", "bullet"},
};

// All seven commands here also have a row in the File menu. The key MenageFiles and the icon name
// managefiles are spelled differently, so a fallback icon cannot be found by lowering the case of
// the key; each row has to state both.
constexpr ButtonRow kFile[] = {
    {"New", QT_TRANSLATE_NOOP("ActionTable", "Create a new document"), FileNew, "document-new", "new"},
    {"Open", QT_TRANSLATE_NOOP("ActionTable", "Open an existing document"), FileOpen, "document-open", "open"},
    {"Close", QT_TRANSLATE_NOOP("ActionTable", "Close the active document"), FileClose, "window-close", "close"},
    {"Save", QT_TRANSLATE_NOOP("ActionTable", "Save the active document"), FileSave, "document-save", "save"},
    {"SaveAll", QT_TRANSLATE_NOOP("ActionTable", "Save all documents"), FileSaveAll, "document-save-all", "saveall"},
    {"MenageFiles", QT_TRANSLATE_NOOP("ActionTable", "Copy, delete or rename files"), FileManageFiles, "system-file-manager", "managefiles"},
    {"Print", QT_TRANSLATE_NOOP("ActionTable", "Print the active document"), FilePrint, "document-print", "print"},
};

// These rows equal the Cut to Indent rows of kStandard, field for field and in the same order.
// Nothing links the two arrays, so a changed tooltip, icon or command must be edited in both for
// the toolbars to stay alike.
constexpr ButtonRow kEdit[] = {
    {"Cut", QT_TRANSLATE_NOOP("ActionTable", "Cut the selection to the Clipboard"), EditCut, "edit-cut", "cut"},
    {"Copy", QT_TRANSLATE_NOOP("ActionTable", "Copy the selection to the Clipboard"), EditCopy, "edit-copy", "copy"},
    {"Paste", QT_TRANSLATE_NOOP("ActionTable", "Insert Clipboard contents"), EditPaste, "edit-paste", "paste"},
    {"Undo", QT_TRANSLATE_NOOP("ActionTable", "Undo the last action"), EditUndo, "edit-undo", "undo"},
    {"Redo", QT_TRANSLATE_NOOP("ActionTable", "Redo the previously undone action"), EditRedo, "edit-redo", "redo"},
    {"Outdent", QT_TRANSLATE_NOOP("ActionTable", "Reduce indentation of selected lines"), FormatOutdent, "format-indent-less", "outdent"},
    {"Indent", QT_TRANSLATE_NOOP("ActionTable", "Increase indentation of selected lines"), FormatIndent, "format-indent-more", "indent"},
};

// The first five rows leave themeIcon empty, which leaves the bundled fallback as the only icon
// they name. Close has to spell out false for checkable, because the fields are filled by position
// and alwaysAvailable comes after it. The Close button of kFile runs the same FileClose without
// that flag, so the two can differ in when they are enabled.
constexpr ButtonRow kWindow[] = {
    {"THorizontally", QT_TRANSLATE_NOOP("ActionTable", "Tile windows horizontally"), WindowTileHorizontal, "", "tilehorizontal"},
    {"TVertically", QT_TRANSLATE_NOOP("ActionTable", "Tile windows vertically"), WindowTileVertical, "", "tilevertical"},
    {"Cascade", QT_TRANSLATE_NOOP("ActionTable", "Cascade windows"), WindowCascade, "", "cascade"},
    {"Minimize", QT_TRANSLATE_NOOP("ActionTable", "Minimize windows"), WindowMinimizeAll, "", "minimize"},
    {"Restore", QT_TRANSLATE_NOOP("ActionTable", "Restore windows"), WindowRestoreAll, "", "restore"},
    {"Close", QT_TRANSLATE_NOOP("ActionTable", "Close the active window"), FileClose, "window-close", "close", false, true},
};

// The position in this array is the band, so rows cannot be reordered freely. picFont has an empty
// span rather than no row at all, which keeps tbrFormat and the bars after it in their places: it
// is the second entry here, and dropping it would move each later bar up by one. The order also
// differs from the View menu's toolbar items, where File comes second and Font fifth, so an index
// into one list does not fit the other. Each span takes its length from the array it is given, so
// a button added above needs no count changed here.
constexpr ToolbarDef kToolbars[] = {
    {"tbrStandard", QT_TRANSLATE_NOOP("ActionTable", "Standard"), kStandard},
    {"picFont", QT_TRANSLATE_NOOP("ActionTable", "Font"), {}},
    {"tbrFormat", QT_TRANSLATE_NOOP("ActionTable", "Format"), kFormat},
    {"tbrFile", QT_TRANSLATE_NOOP("ActionTable", "File"), kFile},
    {"tbrEdit", QT_TRANSLATE_NOOP("ActionTable", "Edit"), kEdit},
    {"tbrWindow", QT_TRANSLATE_NOOP("ActionTable", "Window"), kWindow},
};

// The keys must stay clear of those in kMenuBar, as all three do now. FileSaveAs shows both sides
// of the pairing: its menu row already has F12, so Ctrl+Shift+S comes second to it, while
// mnuFileExit has no shortcut and Ctrl+Q is its only key. The object name is a plain string that
// must match a menu row exactly, and cmd must be that row's command; the compiler checks neither,
// so renaming a row in kMenuBar means changing it here as well.
constexpr SecondaryKey kSecondaryKeys[] = {
    {"Ctrl+Shift+S", FileSaveAs, "mnuFileSaveAs"},
    {"Ctrl+Q", FileExit, "mnuFileExit"},
    // The rich text control's own key for italic; no menu item has it.
    {"Ctrl+I", ToggleItalic, nullptr},
};

} // namespace

// The context must be the same "ActionTable" that the QT_TRANSLATE_NOOP marks use, or the lookup
// finds nothing and gives back the source text. The lookup happens at each call, so it sees the
// translators installed at that moment, and a text fetched earlier does not change by itself when
// the language does. Equal sources share one translation: "&File" is both a top-level menu and a
// toolbar item.
QString text(const char *source) { return QCoreApplication::translate("ActionTable", source); }

// This span and the three below view constant arrays that last as long as the program, so a caller
// may keep them and the pointers in their rows without copying or freeing.
std::span<const SecondaryKey> secondaryKeys() { return kSecondaryKeys; }
// The rows come flat, so a reader has to walk them from the start and remember the last row of
// each depth to know where an item belongs.
std::span<const MenuRow> menuBar() { return kMenuBar; }
// There is no depth 0 row, so the caller supplies the menu that the depth 1 rows go into. The two
// items under mnuPopCase have commands of their own, PopCaseUpper and PopCaseLower, not the
// FormatUpper and FormatLower of the Format menu.
std::span<const MenuRow> popupMenu() { return kPopup; }
// A reader must cope with an entry whose buttons span is empty, as it is for picFont.
std::span<const ToolbarDef> toolbars() { return kToolbars; }

} // namespace ActionTable
