#include "ActionTable.h"

#include <array>

namespace ActionTable {

namespace {

using enum Cmd;

constexpr MenuRow kMenuBar[] = {
    {0, "mnuFile", "&File", "", None},
    {1, "mnuFileNew", "&New", "Ctrl+N", FileNew},
    {1, "mnuFileOpen", "&Open...", "Ctrl+O", FileOpen},
    {1, "mnuFileClose", "&Close", "", FileClose},
    {1, "mnuFileCloseAll", "Clos&e All", "", FileCloseAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileSave", "&Save", "Ctrl+S", FileSave},
    {1, "mnuFileSaveAs", "Save &As...", "F12", FileSaveAs},
    {1, "mnuFileSaveAll", "Save A&ll", "Ctrl+Shift+F12", FileSaveAll},
    {1, "mnuFileSaveSelectionAs", "Sa&ve Selection As...", "", FileSaveSelectionAs},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileRevert", "Revert to Save&d", "", FileRevert},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileManageFiles", "Mana&ge Files...", "F4", FileManageFiles},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFilePrintConfig", "Print Configura&tion", "", None},
    {2, "mnuFilePageSetup", "Page Set&up...", "", FilePageSetup},
    {2, "mnuFilePrintSetup", "Print Se&tup...", "", FilePrintSetup},
    {1, "mnuFilePrint", "&Print", "Ctrl+P", FilePrint},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileRecent", "Recent F&iles", "", None},
    {2, "mnuFileMRUTemp", "--Recent Files--", "", None, StartsDisabled},
    {2, "mnuFileMRUItem1", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem2", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem3", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem4", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem5", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem6", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem7", "", "", FileMRUItem, Hidden},
    {2, "mnuFileMRUItem8", "", "", FileMRUItem, Hidden},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFileExit", "E&xit", "", FileExit},

    {0, "mnuEdit", "&Edit", "", None},
    {1, "mnuEditUndo", "&Undo", "Ctrl+Z", EditUndo},
    {1, "mnuEditRedo", "&Redo", "Ctrl+Y", EditRedo},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditCut", "Cu&t", "Ctrl+X", EditCut},
    {1, "mnuEditCopy", "&Copy", "Ctrl+C", EditCopy},
    {1, "mnuEditPaste", "&Paste", "Ctrl+V", EditPaste},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditDelete", "&Delete", "Del", EditDelete},
    {1, "mnuEditSelectAll", "&Select All", "Ctrl+A", EditSelectAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuEditMarkClean", "Mar&k Clean", "", EditMarkClean},

    {0, "mnuSearch", "&Search", "", None},
    {1, "mnuSearchFind", "&Find...", "Ctrl+F", SearchFind},
    {1, "mnuSearchFindNext", "Find &Next", "F3", SearchFindNext, StartsDisabled},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuSearchReplace", "&Replace...", "Ctrl+R", SearchReplace},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuSearchGoTo", "&Go To...", "Ctrl+G", SearchGoTo},

    {0, "mnuView", "&View", "", None},
    {1, "mnuViewStatusBar", "&Status Bar", "", ViewStatusBar, Checkable},
    {1, "mnuViewRuler", "&Ruler", "", ViewRuler, Checkable},
    {1, "mnuViewFileTree", "Fi&le Tree View", "", ViewFileTree, Checkable},
    {1, "mnuViewFullScreen", "&Full Screen", "F11", ViewFullScreen, AlwaysAvailable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewToolbars", "T&oolbars", "", None},
    {2, "mnuViewToolbarStandard", "&Standard", "", ViewToolbarStandard, Checkable},
    {2, "mnuViewToolbarFile", "&File", "", ViewToolbarFile, Checkable},
    {2, "mnuViewToolbarEdit", "&Edit", "", ViewToolbarEdit, Checkable},
    {2, "mnuViewToolbarFormat", "Fo&rmat", "", ViewToolbarFormat, Checkable},
    {2, "mnuViewToolbarFont", "F&ont", "", ViewToolbarFont, Checkable},
    {2, "mnuViewToolbarWindow", "&Window", "", ViewToolbarWindow, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewStayonTop", "Stay on &Top", "", ViewStayOnTop, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewMode0", "&No Wrap", "", ViewModeNoWrap, Checkable},
    {1, "mnuViewMode1", "&Word Wrap", "", ViewModeWordWrap, Checkable},
    {1, "mnuViewMode2", "WY&SIWYG", "", ViewModeWysiwyg, Checkable},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuViewDocumentProperties", "Document P&roperties", "Shift+F3", ViewDocumentProperties},

    {0, "mnuInsert", "&Insert", "", None},
    {1, "mnuInsertTimeDate", "Time and &Date...", "Ctrl+D", InsertTimeDate},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertPicture", "&Picture...", "Shift+Ins", InsertPicture},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertTextFile", "&Text File...", "", InsertTextFile},
    {1, "mnuInsertPathandFile", "Path and &File", "", InsertPathAndFile},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuInsertSymbols", "&Symbols...", "Ctrl+U", InsertSymbols},

    {0, "mnuFormat", "F&ormat", "", None},
    {1, "mnuFormatFont", "&Font...", "Ctrl+T", FormatFont},
    {1, "mnuFormatBullet", "&Bullet", "Ctrl+B", FormatBullet},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatUpper", "To &Upper Case", "Ctrl+F5", FormatUpper},
    {1, "mnuFormatLower", "To &Lower Case", "Shift+F5", FormatLower},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatScript", "&Script", "", None, FollowsDocument},
    {2, "mnuFormatScriptNoScript", "&No Scripting", "", FormatNoScript},
    {2, "mnuFormatScriptSuperScript", "&SuperScript", "", FormatSuperScript},
    {2, "mnuFormatScriptSubScript", "S&ubScript", "", FormatSubScript},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuFormatIndent", "Increase &Indent", "Ctrl+F1", FormatIndent},
    {1, "mnuFormatOutdent", "&Reduce Indent", "Shift+F1", FormatOutdent},

    {0, "mnuTools", "&Tools", "", None},
    {1, "mnuToolsOptions", "&Options...", "", ToolsOptions},

    {0, "mnuWindow", "&Window", "", None},
    {1, "mnuWindowNewWindow", "&New Window", "", WindowNewWindow},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuWindowCascade", "&Cascade", "", WindowCascade},
    {1, "mnuWindowTileHorizontal", "Tile &Horizontal", "", WindowTileHorizontal},
    {1, "mnuWindowTileVertical", "Tile &Vertical", "", WindowTileVertical},
    {1, "mnuWindowArrangeIcons", "&Arrange Icons", "", WindowArrangeIcons},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuWindowMinimizeAll", "&Minimize All", "", WindowMinimizeAll},
    {1, "mnuWindowRestoreAll", "&Restore All", "", WindowRestoreAll},

    {0, "mnuHelp", "&Help", "", None},
    {1, "mnuHelpContents", "&Contents", "F1", HelpContents},
    {1, "mnuHelpIndex", "&Index", "", HelpIndex},
    {1, "mnuHelpSearch", "&Search", "", HelpSearch},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuHelpTipoftheDay", "Tip of the &Day", "", HelpTipOfTheDay},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuHelpAbout", "&About Quillora...", "", HelpAbout},
};

// Popup items run the same commands as their Edit menu twins but carry no shortcut of their own.
constexpr MenuRow kPopup[] = {
    {1, "mnuPopUndo", "&Undo", "", EditUndo},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopCut", "Cu&t", "", EditCut},
    {1, "mnuPopCopy", "&Copy", "", EditCopy},
    {1, "mnuPopPaste", "&Paste", "", EditPaste},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopDelete", "&Delete", "", EditDelete},
    {1, "mnuPopSelectAll", "&Select All", "", EditSelectAll},
    {1, nullptr, nullptr, nullptr, None},
    {1, "mnuPopCase", "C&hange Case", "", None},
    {2, "mnuPopCaseUpper", "&Upper Case", "", PopCaseUpper},
    {2, "mnuPopCaseLower", "&Lower Case", "", PopCaseLower},
};

constexpr ButtonRow kStandard[] = {
    {"New", "Create a new document", FileNew, "document-new", "new"},
    {"Open", "Open an existing document", FileOpen, "document-open", "open"},
    {"Save", "Save the active document", FileSave, "document-save", "save"},
    {"Print", "Print the active document", FilePrint, "document-print", "print"},
    {"FullScreen", "View the active document in full screen mode", ViewFullScreen, "view-fullscreen", "fullscreen"},
    {"WordWrap", "Toggle Word Wrap", ToggleWordWrap, "format-justify-fill", "wordwrap", true},
    {"Cut", "Cut the selection to the Clipboard", EditCut, "edit-cut", "cut"},
    {"Copy", "Copy the selection to the Clipboard", EditCopy, "edit-copy", "copy"},
    {"Paste", "Insert Clipboard contents", EditPaste, "edit-paste", "paste"},
    {"Undo", "Undo the last action", EditUndo, "edit-undo", "undo"},
    {"Redo", "Redo the previously undone action", EditRedo, "edit-redo", "redo"},
    {"Outdent", "Reduce indentation of selected lines", FormatOutdent, "format-indent-less", "outdent"},
    {"Indent", "Increase indentation of selected lines", FormatIndent, "format-indent-more", "indent"},
    {"Help", "Display help contents", HelpContents, "help-contents", "help"},
};

constexpr ButtonRow kFormat[] = {
    {"Find", "Find the specified text", SearchFind, "edit-find", "find"},
    {"Bold", "Make selected text bold", ToggleBold, "format-text-bold", "bold"},
    {"Italic", "Make selected text italic", ToggleItalic, "format-text-italic", "italic"},
    {"Underline", "Make selected text underline", ToggleUnderline, "format-text-underline", "underline"},
    {"StrikeThru", "Make selected text strike through", ToggleStrikeThru, "format-text-strikethrough", "strikethru"},
    {"Left", "Align selected lines to left", AlignLeft, "format-justify-left", "left"},
    {"Center", "Align selected lines to center", AlignCenter, "format-justify-center", "center"},
    {"Right", "Align selected lines to right", AlignRight, "format-justify-right", "right"},
    {"Bullet", "Set bullets", FormatBullet, "format-list-unordered", "bullet"},
};

constexpr ButtonRow kFile[] = {
    {"New", "Create a new document", FileNew, "document-new", "new"},
    {"Open", "Open an existing document", FileOpen, "document-open", "open"},
    {"Close", "Close the active document", FileClose, "window-close", "close"},
    {"Save", "Save the active document", FileSave, "document-save", "save"},
    {"SaveAll", "Save all documents", FileSaveAll, "document-save-all", "saveall"},
    {"MenageFiles", "Copy, delete or rename files", FileManageFiles, "system-file-manager", "managefiles"},
    {"Print", "Print the active document", FilePrint, "document-print", "print"},
};

constexpr ButtonRow kEdit[] = {
    {"Cut", "Cut the selection to the Clipboard", EditCut, "edit-cut", "cut"},
    {"Copy", "Copy the selection to the Clipboard", EditCopy, "edit-copy", "copy"},
    {"Paste", "Insert Clipboard contents", EditPaste, "edit-paste", "paste"},
    {"Undo", "Undo the last action", EditUndo, "edit-undo", "undo"},
    {"Redo", "Redo the previously undone action", EditRedo, "edit-redo", "redo"},
    {"Outdent", "Reduce indentation of selected lines", FormatOutdent, "format-indent-less", "outdent"},
    {"Indent", "Increase indentation of selected lines", FormatIndent, "format-indent-more", "indent"},
};

constexpr ButtonRow kWindow[] = {
    {"THorizontally", "Tile windows horizontally", WindowTileHorizontal, "", "tilehorizontal"},
    {"TVertically", "Tile windows vertically", WindowTileVertical, "", "tilevertical"},
    {"Cascade", "Cascade windows", WindowCascade, "", "cascade"},
    {"Minimize", "Minimize windows", WindowMinimizeAll, "", "minimize"},
    {"Restore", "Restore windows", WindowRestoreAll, "", "restore"},
    {"Close", "Close the active window", FileClose, "window-close", "close", false, true},
};

constexpr ToolbarDef kToolbars[] = {
    {"tbrStandard", "Standard", kStandard},
    {"picFont", "Font", {}},
    {"tbrFormat", "Format", kFormat},
    {"tbrFile", "File", kFile},
    {"tbrEdit", "Edit", kEdit},
    {"tbrWindow", "Window", kWindow},
};

constexpr SecondaryKey kSecondaryKeys[] = {
    {"Ctrl+Shift+S", FileSaveAs, "mnuFileSaveAs"},
    {"Ctrl+Q", FileExit, "mnuFileExit"},
    // The rich text control's own key for italic; no menu item has it.
    {"Ctrl+I", ToggleItalic, nullptr},
};

} // namespace

std::span<const SecondaryKey> secondaryKeys() { return kSecondaryKeys; }
std::span<const MenuRow> menuBar() { return kMenuBar; }
std::span<const MenuRow> popupMenu() { return kPopup; }
std::span<const ToolbarDef> toolbars() { return kToolbars; }

} // namespace ActionTable
