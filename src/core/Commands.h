#pragma once

// Every command that a menu item or a toolbar button can run. Menu items and buttons that run the same
// command share its one row of the command table (frmMDI::kCommands): its availability and its handler.
enum class Cmd {
    None,
    FileNew, FileOpen, FileClose, FileCloseAll, FileSave, FileSaveAs, FileSaveAll, FileSaveSelectionAs,
    FileRevert, FileManageFiles, FilePageSetup, FilePrintSetup, FilePrint, FileMRUItem, FileExit,
    EditUndo, EditRedo, EditCut, EditCopy, EditPaste, EditDelete, EditSelectAll, EditMarkClean,
    SearchFind, SearchFindNext, SearchReplace, SearchGoTo,
    ViewStatusBar, ViewRuler, ViewFileTree, ViewFullScreen,
    ViewToolbarStandard, ViewToolbarFile, ViewToolbarEdit, ViewToolbarFormat, ViewToolbarFont,
    ViewToolbarWindow, ViewStayOnTop, ViewModeNoWrap, ViewModeWordWrap, ViewModeWysiwyg,
    ViewDocumentProperties,
    InsertTimeDate, InsertPicture, InsertTextFile, InsertPathAndFile, InsertSymbols,
    FormatFont, FormatBullet, FormatUpper, FormatLower, FormatNoScript, FormatSuperScript,
    FormatSubScript, FormatIndent, FormatOutdent,
    ToolsOptions,
    WindowNewWindow, WindowCascade, WindowTileHorizontal, WindowTileVertical, WindowArrangeIcons,
    WindowMinimizeAll, WindowRestoreAll,
    HelpContents, HelpIndex, HelpSearch, HelpTipOfTheDay, HelpAbout,
    PopCaseUpper, PopCaseLower,
    // Toolbar-only commands.
    ToggleWordWrap, ToggleBold, ToggleItalic, ToggleUnderline, ToggleStrikeThru, AlignLeft,
    AlignCenter, AlignRight,
};

// One past the last command; the command table has exactly one row for each value below it.
inline constexpr int kCommandCount = int(Cmd::AlignRight) + 1;

// When a command's menu items and toolbar buttons can act. EnableAll switches Document on, DisableAll
// switches everything but Always off, and RefreshCommandState sets the others from the active document.
enum class Availability {
    Always,    // never switched by the command state
    Document,  // whenever a document is open
    Selection, // while text is selected
    Undo,      // while the undo buffer holds an edit
    Clipboard, // while the clipboard holds text
    Changed,   // while the document is changed
    Revert,    // while a document that has a file is changed
    Manual,    // off with DisableAll; switched on by its own module (Find Next) or not at all (Redo)
};
