#pragma once

// Every command that a menu item or a toolbar button can run. Menu items and buttons that run the same
// command share one handler: frmMDI::runCommand.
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
