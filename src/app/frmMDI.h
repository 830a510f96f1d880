#pragma once

#include "ActionTable.h"
#include "Commands.h"
#include "DocumentHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

class QComboBox;
class QDockWidget;
class QLabel;
class QListWidget;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;
class QTreeWidget;
class RecoveryJournal;
class RichTextBox;
class FileTreePanel;
class Ruler;
class StatusBar;
class frmDocInfo;
class frmDocument;
class frmFind;
class frmGoTo;
class frmSymbols;
class frmTimeDate;
class frmManageFiles;
class qlCmDlg;

// The main window: menu bar, the rebar of toolbars and font boxes, the ruler, the file tree panel, the
// status bar and the client area that holds the document windows.
class frmMDI : public QMainWindow, public DocumentHost
{
    Q_OBJECT

public:
    explicit frmMDI(QWidget *parent = nullptr);
    ~frmMDI() override;

    // The load sequence, run once when start-up first needs the main window.
    void Load(const QString &commandLine);
    // Loads the file named by the whole command-line text into the active document.
    void CommLineFile(const QString &commandLine);
    // Opens each dropped file in a new document window, in the data's order.
    void openDroppedFiles(const QList<QUrl> &urls);
    // Fills the file tree panel with the volumes.
    void FillDriveTree();

    // Every document window takes the next number; numbers are never reused.
    int documentCounter = 0;

    // The one common dialog component; it also owns the current printer.
    qlCmDlg *CmDlg;
    // The recent files, most recent first, as read back from the store (modMRU).
    QStringList MRUList;

    // DocumentHost
    QWidget *hostWidget() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdiArea; }
    frmDocument *activeDocument() const override;
    QList<frmDocument *> documents() const override;
    // The text and caption of the client area's current document window, also while a tool window has
    // the focus (the tool windows act on it through DocumentSource).
    RichTextBox *activeText() const override;
    QString activeCaption() const override;
    bool activeModified() const override;
    bool activeUntitled() const override;
    qlCmDlg &commonDialog() override { return *CmDlg; }
    RichTextBox *scratchText() override { return rtfTemp; }
    int nextDocumentNumber() override { return ++documentCounter; }
    QStringList &recentFiles() override { return MRUList; }
    QMenu *popupMenu() const override { return mnuPop; }
    QMenuBar *mainMenuBar() const override { return menuBar(); }
    void documentCreated(frmDocument *doc) override;
    std::span<const CommandControl> commandControls() const override { return m_controls; }
    QComboBox *fontNameBox() const override { return cboFontName; }
    QComboBox *fontSizeBox() const override { return cboFontSize; }
    void showPart(Cmd part, bool visible) override;

    // A menu item by its name ("mnuFileSave"); a toolbar button by its toolbar and key ("tbrFile", "Save").
    QAction *action(const char *name) const override;
    QAction *button(const char *toolbar, const char *key) const override;
    // The toolbar, or for band 2 the font band, of cbrBar's band 1 to 6.
    QToolBar *band(int number) const;
    QMenu *menu(const char *name) const;

    bool clipboardHasText() const override { return m_clipboardHasText; }
    // The current printer: the system default printer, or none when there is no printer.
    QPrinter *currentPrinter() override;

    // The Symbols dialog, created hidden (and filled) on first use.
    frmSymbols *symbolsDialog();

    // The crash journal of the document windows.
    RecoveryJournal &recoveryJournal() { return *m_recovery; }

    // Runs a command of a menu item or toolbar button.
    void runCommand(Cmd cmd, QAction *source = nullptr);
    // What a command needs before it runs (a row of the command table).
    enum class Needs : bool { Nothing, OpenDocument };
    // Dispatch of a toolbar's button by its key; an unknown key does nothing.
    void toolbarButtonClick(const QString &toolbar, const QString &key);

    StatusBar *SB;
    QToolBar *cbrRuler;
    Ruler *picRuler;
    QLabel *picInsert;
    RichTextBox *rtfTemp;
    QDockWidget *picFileBar;
    FileTreePanel *fileTree;
    QTreeWidget *tvwFolders;
    QListWidget *File1;
    QWidget *picFont;
    QComboBox *cboFontName;
    QComboBox *cboFontSize;
    QMenu *mnuPop = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The command table: one row per command, in the order of Cmd, with when it can act, whether it needs
    // an open document (without one it says "No open documents !" instead of running), and what runs it.
    struct CommandRow
    {
        Cmd cmd;
        Availability when;
        Needs needs;
        void (*run)(frmMDI &mdi, Cmd cmd, QAction *source);
    };
    static const CommandRow kCommands[kCommandCount];
    static const CommandRow &commandRow(Cmd cmd) { return kCommands[size_t(cmd)]; }
    // Registers a menu bar item or toolbar button with the command state unless it is always available.
    void addControl(QAction *action, Cmd cmd, Availability when);

    void buildMenus();
    // Menus and items from table rows; depth 0 rows open menus of the menu bar, deeper rows go under root.
    void addMenuRows(std::span<const ActionTable::MenuRow> rows, QMenu *root);
    // The second keys of commands (ActionTable::secondaryKeys).
    void addSecondaryKeys();
    void buildToolbars();
    void buildPanels();
    void fillWindowList();
    void onSubWindowActivated();
    bool requireDocument();
    // The search commands and their tool windows (frmMDISearch.cpp).
    void showFind();
    void showReplace();
    void findNext();
    void showGoTo();
    frmFind *loadFind();
    // False when the user cancelled the load: the window is as it was.
    bool loadInto(frmDocument *doc, const QString &path);
    void openFromFileTree(const QString &path, bool nameReadable);
    void showManageFiles();

    void cascade();
    void tileHorizontal();
    void tileVertical();
    void arrangeIcons();
    void setAllWindowsState(bool minimized);
    // The Insert menu's windows and Document Properties (frmMDIInsert.cpp).
    void showTimeDate();
    void showSymbols();
    void showDocumentProperties();

    QMdiArea *m_mdiArea = nullptr;
    std::shared_ptr<RecoveryJournal> m_recovery;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_buttons;
    QHash<QString, QMenu *> m_menus;
    std::vector<CommandControl> m_controls;
    QList<QToolBar *> m_bands;
    QList<QAction *> m_windowListActions;
    bool m_clipboardHasText = false;
    QPointer<frmDocument> m_lastActivated;
    QPointer<frmFind> m_find;
    QPointer<frmGoTo> m_goTo;
    QPointer<frmTimeDate> m_timeDate;
    QPointer<frmSymbols> m_symbols;
public:
    // The Symbols window while it is open, or nullptr.
    frmSymbols *openSymbols() const;
private:
    QPointer<frmDocInfo> m_docInfo;
    QPointer<frmManageFiles> m_manageFiles;
};
