/*
 * Builds the main window from tables and tells its callers which document is current. The
 * constructor makes the client area, turns ActionTable's rows into menus, second keys and
 * toolbars, and then adds what hangs on those widgets, such as the font lists. Menu items and
 * buttons are filed by name for lookup. A triggered item goes to runCommand, a toolbar button by
 * way of toolbarButtonClick. The accessors start from the client area's current subwindow, so
 * commands and ruler agree on one document. No document may be created before the constructor has
 * made the status bar and the journal, which documentCreated uses.
 */
#include "frmMDI.h"

#include "ActionTable.h"
#include "BundledIcon.h"
#include "CommandState.h"
#include "DocumentRecovery.h"
#include "DialogPlacement.h"
#include "FontLists.h"
#include "FileTreePanel.h"
#include "RichTextBox.h"
#include "Ruler.h"
#include "StatusBar.h"
#include "WindowPlacement.h"
#include "frmDocument.h"
#include "modView.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// The bundled icons live in this static library; its resources need registering before first use.
static void initBundledResources()
{
    // The macro declares a function that must be found at global scope, so this helper cannot move
    // into the unnamed namespace below.
    Q_INIT_RESOURCE(quillora);
}

namespace {

QIcon bundledIcon(const char *name)
{
    return BundledIcon(QLatin1String(name));
}

// The theme's icon wins if the theme has one of that name; a row without a theme name goes
// straight to the bundled icon.
QIcon buttonIcon(const ActionTable::ButtonRow &row)
{
    const QIcon fallback = bundledIcon(row.fallbackIcon);
    const QString themeName = QLatin1String(row.themeIcon);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    // With no bundled icon either, the theme is asked anyway, and the result may be a null icon.
    return fallback.isNull() ? QIcon::fromTheme(themeName) : fallback;
}

} // namespace

frmMDI::frmMDI(QWidget *parent) : QMainWindow(parent)
{
    // commandRow() indexes the table by the command's value, so row i must hold command i. A row
    // left out shifts those after it and fails the first test; one missing at the end leaves a
    // zeroed row, which fails the test of run. Either way the program stops here instead of
    // running the wrong command later.
    for (int i = 0; i < kCommandCount; ++i)
        if (kCommands[i].cmd != Cmd(i) || !kCommands[i].run)
            qFatal("The command table's row %d is missing or out of order", i);
    initBundledResources();
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(tr("Quillora"));
    setAccessibleName(tr("Quillora"));
    // The bundled icon at once; a theme's own, once the window is up: looking for a name the theme does
    // not have walks every folder of the theme and those it inherits from.
    setWindowIcon(bundledIcon("quillora"));
    // A zero timer fires once the event loop runs, after the constructor has returned. With this
    // as the context, the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, [this] {
        if (QIcon::hasThemeIcon(QStringLiteral("quillora")))
            setWindowIcon(QIcon::fromTheme(QStringLiteral("quillora")));
    });
    setAcceptDrops(true);
    // Made before any document, because documentCreated hands this one journal to the
    // DocumentRecovery of each new window.
    m_recovery = std::make_shared<RecoveryJournal>();

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiClient"));
    m_mdiArea->setAccessibleName(tr("Documents"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A closed window hands the focus to the one used before it, which is the one in front.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // The slot uses picRuler, which buildToolbars makes further down; that works because the
    // client area has no subwindow yet that could raise the signal.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMDI::onSubWindowActivated);

    // The menus come first and the toolbars before the font lists, which take the two combo boxes
    // that buildToolbars creates.
    buildMenus();
    buildToolbars();
    buildPanels();

    // A pick from a font box formats the active document and becomes the default font.
    auto *fontLists = new FontLists(cboFontName, cboFontSize, this);
    // The document is looked up when the pick happens, not now, so the pick goes to whichever is
    // current then; activeText() is null when there is none.
    connect(fontLists, &FontLists::fontNamePicked, this, [this](const QString &name) { PickFontName(activeText(), name); });
    connect(fontLists, &FontLists::fontSizePicked, this, [this](const QString &size) { PickFontSize(activeText(), size); });

    SB = new StatusBar(this);
    setStatusBar(SB);

    // The pointer has no value until this line, and currentPrinter() and commonDialog()
    // dereference it without a test.
    CmDlg = new qlCmDlg(this);
    // Installed on the application object, the filter sees the events of all the program's
    // windows, not just this one's.
    qApp->installEventFilter(new DialogPlacement(this));
    // Size, position and maximized state as the last run left them.
    new WindowPlacement(*this);

    QClipboard *clipboard = QGuiApplication::clipboard();
    // The answer is kept in a flag, so clipboardHasText() can be asked often without going to the
    // system clipboard each time. The clipboard may offer no data object at all, which counts as
    // no text.
    auto readClipboard = [this, clipboard] {
        const QMimeData *offered = clipboard->mimeData();
        m_clipboardHasText = offered && offered->hasText();
    };
    readClipboard();
    connect(clipboard, &QClipboard::dataChanged, this, readClipboard);
}

frmMDI::~frmMDI() = default;

// Walks the rows in table order. A null root means the menu bar, whose items are registered with
// the command state; otherwise the rows fill the given popup.
void frmMDI::addMenuRows(std::span<const ActionTable::MenuRow> rows, QMenu *root)
{
    // levels[d] is the menu that takes rows of depth d + 1. For example, a depth 1 row that opens
    // a submenu is stored in levels[1], and the depth 2 rows after it are added there. With three
    // entries, a submenu may sit at depth 2 at most and its items at depth 3.
    QMenu *levels[3] = {root, root, nullptr};
    for (size_t i = 0; i < rows.size(); ++i) {
        const ActionTable::MenuRow &row = rows[i];
        if (row.depth == 0) {
            levels[0] = menuBar()->addMenu(ActionTable::text(row.caption));
            levels[0]->setObjectName(QLatin1String(row.objectName));
            levels[0]->menuAction()->setObjectName(QLatin1String(row.objectName));
            m_menus.insert(QLatin1String(row.objectName), levels[0]);
            continue;
        }
        QMenu *parentMenu = levels[row.depth - 1];
        // A row without an object name is a separator; it is neither named nor registered.
        if (!row.objectName) {
            parentMenu->addSeparator();
            continue;
        }
        // The table has no mark for submenus: a row is one exactly when the next row is deeper.
        // The last row can therefore only be an item.
        const bool isSubmenu = i + 1 < rows.size() && rows[i + 1].depth > row.depth;
        QAction *act;
        if (isSubmenu) {
            QMenu *sub = parentMenu->addMenu(ActionTable::text(row.caption));
            sub->setObjectName(QLatin1String(row.objectName));
            m_menus.insert(QLatin1String(row.objectName), sub);
            levels[row.depth] = sub;
            // The submenu's own action shares the steps below, so a whole submenu can be disabled
            // or hidden, but it is not connected to runCommand.
            act = sub->menuAction();
        } else {
            act = parentMenu->addAction(ActionTable::text(row.caption));
            if (row.shortcut && *row.shortcut) {
                act->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
                // Menu accelerators take precedence over the document's own keys while enabled.
                act->setShortcutContext(Qt::WindowShortcut);
            }
            const Cmd cmd = row.cmd;
            connect(act, &QAction::triggered, this, [this, cmd, act] { runCommand(cmd, act); });
        }
        act->setObjectName(QLatin1String(row.objectName));
        // The menu bar's items follow the command state; the popup's stay as they are.
        if (!root) {
            // The row's flags override the command table, AlwaysAvailable before FollowsDocument.
            // A submenu row with Cmd::None and neither flag gets Always from the table's first row
            // and so is not registered.
            const Availability when = (row.flags & ActionTable::AlwaysAvailable) ? Availability::Always
                : (row.flags & ActionTable::FollowsDocument)                    ? Availability::Document
                                                                                 : commandRow(row.cmd).when;
            addControl(act, row.cmd, when);
        }
        act->setCheckable(row.flags & ActionTable::Checkable);
        act->setEnabled(!(row.flags & ActionTable::StartsDisabled));
        act->setVisible(!(row.flags & ActionTable::Hidden));
        // Menu bar and popup share this hash, and a second insert replaces the first, so an object
        // name must be unique across both tables.
        m_actions.insert(QLatin1String(row.objectName), act);
    }
}

void frmMDI::addControl(QAction *action, Cmd cmd, Availability when)
{
    // commandControls() hands out a span over this vector, and growing it can move the elements,
    // so a span taken before this call must not be used after it.
    if (when != Availability::Always)
        m_controls.push_back({action, cmd, when});
}

void frmMDI::buildMenus()
{
    addMenuRows(ActionTable::menuBar(), nullptr);
    // The three view modes are one choice.
    auto *modes = new QActionGroup(this);
    // With this policy Qt leaves the other two marks alone when one item is clicked. The clicked
    // item is passed on to modView::SetViewMode instead.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const char *name : {"mnuViewMode0", "mnuViewMode1", "mnuViewMode2"})
        modes->addAction(action(name));
    // The list of documents is rebuilt each time the menu opens, so nothing has to update it when
    // a document opens, closes or is renamed.
    connect(menu("mnuWindow"), &QMenu::aboutToShow, this, &frmMDI::fillWindowList);

    mnuPop = new QMenu(tr("Popup"), this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    addMenuRows(ActionTable::popupMenu(), mnuPop);
    // Runs last because it looks up the menu items by name.
    addSecondaryKeys();
}

void frmMDI::addSecondaryKeys()
{
    for (const ActionTable::SecondaryKey &row : ActionTable::secondaryKeys()) {
        const QKeySequence key(QString::fromLatin1(row.shortcut), QKeySequence::PortableText);
        QAction *item = row.objectName ? action(row.objectName) : nullptr;
        // After the item's own shortcut, which the menu shows.
        if (item && !item->shortcut().isEmpty()) {
            // As a further shortcut of the same action, the key is enabled and disabled together
            // with the item.
            item->setShortcuts(item->shortcuts() << key);
            continue;
        }
        // An item without a shortcut would show this key in the menu if it were given it, so a
        // separate action carries the key. That action does not follow the item's enabled state
        // and has to be registered itself.
        auto *act = new QAction(this);
        act->setObjectName(QStringLiteral("key ") + key.toString(QKeySequence::PortableText));
        act->setShortcut(key);
        act->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action belongs to a widget; here that is the window
        // itself.
        addAction(act);
        addControl(act, row.cmd, commandRow(row.cmd).when);
        const Cmd cmd = row.cmd;
        connect(act, &QAction::triggered, this, [this, cmd, item] { runCommand(cmd, item); });
    }
}

void frmMDI::buildToolbars()
{
    int bandNumber = 0;
    for (const ActionTable::ToolbarDef &def : ActionTable::toolbars()) {
        ++bandNumber;
        // Bands 2, 4 and 6 start a new row of the rebar.
        if (bandNumber == 2 || bandNumber == 4 || bandNumber == 6)
            addToolBarBreak(Qt::TopToolBarArea);
        const QString name = QLatin1String(def.objectName);
        auto *bar = new QToolBar(ActionTable::text(def.title), this);
        // Only the widget's name differs for band 2. Its buttons are still filed under the table's
        // name, which button() and toolbarButtonClick compare with.
        bar->setObjectName(bandNumber == 2 ? QStringLiteral("cbrBarBand2") : name);
        bar->setAccessibleName(ActionTable::text(def.title) + tr(" toolbar"));
        bar->setIconSize(QSize(16, 16));
        // Hidden, the toggle does not appear in the main window's own context menu, where it would
        // bypass the View commands.
        bar->toggleViewAction()->setVisible(false);
        addToolBar(Qt::TopToolBarArea, bar);
        m_bands.append(bar);
        for (const ActionTable::ButtonRow &row : def.buttons) {
            QAction *act = bar->addAction(buttonIcon(row), QString::fromUtf8(row.key));
            act->setObjectName(QLatin1String(row.key));
            act->setData(QLatin1String(row.key));
            act->setToolTip(ActionTable::text(row.tooltip));
            act->setStatusTip(QString());
            // The format buttons show a pressed state that only the program sets.
            act->setCheckable(row.checkable || (name == QLatin1String("tbrFormat") && row.cmd != Cmd::SearchFind));
            // Toolbar and key together, as in "tbrFile/Save", keep equal keys of two toolbars
            // apart; button() builds the same string.
            m_buttons.insert(name + QLatin1Char('/') + QLatin1String(row.key), act);
            addControl(act, row.cmd, row.alwaysAvailable ? Availability::Always : commandRow(row.cmd).when);
            const QString key = QLatin1String(row.key);
            connect(act, &QAction::triggered, this, [this, name, key] { toolbarButtonClick(name, key); });
        }
        if (bandNumber == 2) {
            picFont = new QWidget(bar);
            picFont->setObjectName(QStringLiteral("picFont"));
            auto *layout = new QHBoxLayout(picFont);
            layout->setContentsMargins(2, 0, 2, 0);
            cboFontName = new QComboBox(picFont);
            cboFontName->setObjectName(QStringLiteral("cboFontName"));
            cboFontName->setAccessibleName(tr("Font name"));
            cboFontName->setEditable(true);
            // Text typed into the box is not added to its list.
            cboFontName->setInsertPolicy(QComboBox::NoInsert);
            cboFontName->setMinimumContentsLength(18);
            cboFontSize = new QComboBox(picFont);
            cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
            cboFontSize->setAccessibleName(tr("Font size"));
            cboFontSize->setEditable(true);
            cboFontSize->setInsertPolicy(QComboBox::NoInsert);
            cboFontSize->setMinimumContentsLength(3);
            layout->addWidget(cboFontName);
            layout->addWidget(cboFontSize);
            bar->addWidget(picFont);
        }
        // Bands 4 to 6 are hidden when the window is created.
        bar->setVisible(bandNumber <= 3);
    }

    addToolBarBreak(Qt::TopToolBarArea);
    cbrRuler = new QToolBar(tr("Ruler"), this);
    cbrRuler->setObjectName(QStringLiteral("cbrRuler"));
    cbrRuler->setAccessibleName(tr("Ruler"));
    cbrRuler->setMovable(false);
    cbrRuler->toggleViewAction()->setVisible(false);
    picRuler = new Ruler(cbrRuler);
    picRuler->setObjectName(QStringLiteral("picRuler"));
    cbrRuler->addWidget(picRuler);
    // This label and the text box below belong to no layout. Unless hidden, they would appear over
    // the window's corner when it is shown.
    picInsert = new QLabel(this);
    picInsert->setObjectName(QStringLiteral("picInsert"));
    picInsert->setVisible(false);
    rtfTemp = new RichTextBox(this);
    rtfTemp->setObjectName(QStringLiteral("rtfTemp"));
    rtfTemp->setVisible(false);
    addToolBar(Qt::TopToolBarArea, cbrRuler);
}

void frmMDI::buildPanels()
{
    picFileBar = new QDockWidget(tr("Files"), this);
    picFileBar->setObjectName(QStringLiteral("picFileBar"));
    picFileBar->setAccessibleName(tr("File tree"));
    picFileBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    picFileBar->toggleViewAction()->setVisible(false);
    fileTree = new FileTreePanel(picFileBar);
    // Shortcuts to widgets that the panel made; they are valid only as long as the panel is.
    tvwFolders = fileTree->tvwFolders;
    File1 = fileTree->File1;
    connect(fileTree, &FileTreePanel::openFileRequested, this, &frmMDI::openFromFileTree);
    picFileBar->setWidget(fileTree);
    addDockWidget(Qt::LeftDockWidgetArea, picFileBar);
    resizeDocks({picFileBar}, {200}, Qt::Horizontal);
}

QAction *frmMDI::action(const char *name) const
{
    return m_actions.value(QLatin1String(name));
}

QAction *frmMDI::button(const char *toolbar, const char *key) const
{
    return m_buttons.value(QLatin1String(toolbar) + QLatin1Char('/') + QLatin1String(key));
}

QToolBar *frmMDI::band(int number) const
{
    // Bands count from 1, so band(2) is m_bands[1]; a number outside the range gives nullptr.
    return (number >= 1 && number <= m_bands.size()) ? m_bands.at(number - 1) : nullptr;
}

QMenu *frmMDI::menu(const char *name) const
{
    return m_menus.value(QLatin1String(name));
}

frmDocument *frmMDI::activeDocument() const
{
    // The client area's current window stays the active document while another window of the program
    // (a tool window, a message box) has the focus; its "active" window would then be none.
    return qobject_cast<frmDocument *>(m_mdiArea->currentSubWindow());
}

QList<frmDocument *> frmMDI::documents() const
{
    // Creation order keeps a document's number in the Window menu from changing when another one
    // is activated.
    QList<frmDocument *> docs;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *doc = qobject_cast<frmDocument *>(w))
            docs.append(doc);
    return docs;
}

// The client area's current window stays current while a tool window has the focus, when the active
// window is none.
RichTextBox *frmMDI::activeText() const
{
    auto *doc = qobject_cast<frmDocument *>(m_mdiArea->currentSubWindow());
    return doc ? doc->rtfText : nullptr;
}

QString frmMDI::activeCaption() const
{
    auto *doc = qobject_cast<frmDocument *>(m_mdiArea->currentSubWindow());
    return doc ? doc->caption() : QString();
}

bool frmMDI::activeModified() const
{
    frmDocument *doc = activeDocument();
    return doc && doc->bChanged;
}

bool frmMDI::activeUntitled() const
{
    frmDocument *doc = activeDocument();
    return doc && doc->isUntitled();
}

void frmMDI::showPart(Cmd part, bool visible)
{
    modView::showPart(*this, part, visible);
}

void frmMDI::documentCreated(frmDocument *doc)
{
    connect(doc, &frmDocument::lineNumberChanged, SB, [this](const QString &text) { SB->setPanelText(3, text); });
    connect(doc, &frmDocument::lineCountChanged, SB, [this](const QString &text) { SB->setPanelText(5, text); });
    connect(doc, &frmDocument::overwriteChanged, SB, &StatusBar::setOverwrite);
    connect(doc, &frmDocument::filesDropped, this, &frmMDI::openDroppedFiles);
    connect(doc, &frmDocument::modifiedChanged, this, [this, doc] {
        if (doc == activeDocument())
            modGeneral::RefreshCommandState(*this);
    });
    new DocumentRecovery(*doc, m_recovery);
}

// Change events can arrive while the constructor is still running, so m_mdiArea is tested for
// null.
void frmMDI::changeEvent(QEvent *event)
{
    // The client area's background follows the palette, a dark one included, also when it changes later.
    if (event->type() == QEvent::PaletteChange && m_mdiArea)
        m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    QMainWindow::changeEvent(event);
}

QPrinter *frmMDI::currentPrinter()
{
    return CmDlg->printer();
}

void frmMDI::onSubWindowActivated()
{
    // This precedes the early return on purpose. When the last document has been destroyed,
    // m_lastActivated is already null and equals doc, and the ruler would otherwise keep pointing
    // at the deleted text.
    frmDocument *doc = activeDocument();
    // The ruler stands over the current document's text, or over none.
    picRuler->setText(doc ? doc->rtfText : nullptr);
    // The signal also comes when the focus returns from a tool window to the same document;
    // Activate() is for a real change only.
    if (doc == m_lastActivated)
        return;
    // Stored before the call, so that an activation signal raised inside Activate() returns early
    // instead of running it again.
    m_lastActivated = doc;
    if (doc)
        doc->Activate();
}

void frmMDI::fillWindowList()
{
    QMenu *windowMenu = menu("mnuWindow");
    // Only the entries added by the previous call are removed, its separator included; the menu's
    // fixed items stay.
    for (QAction *a : std::as_const(m_windowListActions)) {
        windowMenu->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<frmDocument *> docs = documents();
    if (docs.isEmpty())
        return;
    m_windowListActions.append(windowMenu->addSeparator());
    int n = 0;
    for (frmDocument *doc : docs) {
        ++n;
        // A mnemonic is a single character, so only the first nine entries get one: the third
        // reads "&3 ", the tenth "10 ".
        const QString prefix = n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n);
        // The caption with the mark that the window's title shows while the document is changed.
        const QString mark = doc->isWindowModified() ? QStringLiteral("*") : QString();
        // A lone ampersand would be taken as a mnemonic: "R&D.rtf" must be passed as "R&&D.rtf" to
        // show as it is. The replacement works on a copy, since replace() changes its string.
        QAction *a = windowMenu->addAction(prefix + QString(doc->caption()).replace(QLatin1Char('&'), QLatin1String("&&")) + mark);
        a->setCheckable(true);
        a->setChecked(doc == activeDocument());
        // The entries outlive the menu's closing, and their document may be gone by the time one
        // is triggered. The pointer is therefore compared with the open documents before it is
        // used.
        connect(a, &QAction::triggered, this, [this, doc] {
            if (documents().contains(doc))
                m_mdiArea->setActiveSubWindow(doc);
        });
        m_windowListActions.append(a);
    }
}
