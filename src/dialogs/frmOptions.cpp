#include "frmOptions.h"

#include "AppError.h"
#include "AppPaths.h"
#include "DocumentSource.h"
#include "RichTextBox.h"
#include "Tips.h"
#include "modApi.h"
#include "modRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

using modRegistry::Root;

// The view key takes the visible parts, the view mode and Stay on Top; the settings key takes the
// font, the tips choice and the document state. Both lie beneath the key that CleanRegistry
// deletes.
const QString kViewKey = QStringLiteral("Software\\Quillora\\View");
const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

// The value each entry of OptionsTargets::parts is stored under.
constexpr const char *kPartValues[9] = {"Standard Toolbar", "Font Toolbar", "Format Toolbar", "File Toolbar",
                                        "Edit Toolbar",     "Window Toolbar", "Status bar",   "Ruler",
                                        "File Tree"};

void store(const QString &key, const QString &name, const QString &text)
{
    modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, key, name, text);
}

// Each step of loading and applying runs on its own: one that fails is skipped and the next one runs.
template<typename F>
void step(F &&routine)
{
    // Whatever the routine did before it threw stays done, so the order of lines inside a step
    // decides what a failure leaves behind.
    try {
        std::forward<F>(routine)();
    } catch (...) {
    }
}

template<typename T>
T &need(T *object)
{
    if (!object)
        throw AppError(91, QCoreApplication::translate("AppError", "Object variable or With block variable not set"));
    return *object;
}

template<typename F>
F &needFn(F &function)
{
    if (!function)
        throw AppError(91, QCoreApplication::translate("AppError", "Object variable or With block variable not set"));
    return function;
}

// A stored number as a check box takes it: 0 unchecked, any other number checked.
bool numberAsCheck(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(AppError::TypeMismatch);
    return value != 0.0;
}

// The font boxes are applied only when they hold something the document can take; otherwise the
// stored font stays as it is, so the next start-up does not stop on it.
bool usableFontName(const QString &name)
{
    return !name.trimmed().isEmpty();
}

// Takes sizes above 0 and up to 1638: "12.5" gives 12.5, while "0", "1639" and "abc" give no
// value, which ApplyOptions takes as leaving the size alone.
std::optional<double> usableFontSize(const QString &text)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(size) || size <= 0 || size > 1638)
        return std::nullopt;
    return size;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // The ampersand only marks the shortcut letter, so "&Clean Registry" is announced as "Clean
    // Registry".
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

} // namespace

// Runs as soon as its button is clicked, without waiting for Apply, and Cancel does not bring the
// key back. A later OK or Apply stores values under the same key again.
void CleanRegistry()
{
    modRegistry::DeleteKey(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora"));
}

frmOptions::frmOptions(QWidget *parent, DocumentSource *documents, OptionsTargets targets)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_documents(documents), m_targets(std::move(targets))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    setAccessibleName(windowTitle());

    tbrOptions = new QTabBar(this);
    tbrOptions->setObjectName(QStringLiteral("tbrOptions"));
    tbrOptions->setAccessibleName(tr("Options pages"));
    for (const char *caption : {QT_TR_NOOP("General"), QT_TR_NOOP("Editor"), QT_TR_NOOP("View"), QT_TR_NOOP("Assocciate")})
        tbrOptions->addTab(tr(caption));
    picGeneral = buildGeneral();
    picEditor = buildEditor();
    picView = buildView();
    picAsc = buildAssociate();

    cmdOK = button(this, "cmdOK", tr("&OK"));
    cmdOK->setDefault(true);
    cmdCancel = button(this, "cmdCancel", tr("&Cancel"));
    cmdApply = button(this, "cmdApply", tr("&Apply"));
    for (QPushButton *b : {cmdCancel, cmdApply})
        b->setAutoDefault(false);

    // The pages share one place and one size, so the window keeps its size whichever tab is shown.
    QSize pageSize;
    for (QWidget *page : {picGeneral, picEditor, picView, picAsc})
        pageSize = pageSize.expandedTo(page->sizeHint());
    auto *pages = new QGridLayout;
    for (QWidget *page : {picGeneral, picEditor, picView, picAsc}) {
        page->setMinimumSize(pageSize);
        pages->addWidget(page, 0, 0);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbrOptions);
    layout->addLayout(pages);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(tbrOptions, &QTabBar::currentChanged, this, &frmOptions::showPage);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ApplyOptions();
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::ApplyOptions);
    connect(cmdCleanReg, &QPushButton::clicked, this, [] { CleanRegistry(); });
    const std::pair<QRadioButton *, int> modes[] = {{optNoWrap, 0}, {optWordWrap, 1}, {optWYSIWYG, 2}};
    for (auto [option, mode] : modes)
        connect(option, &QRadioButton::toggled, this, [this, mode = mode](bool on) {
            if (on)
                m_viewMode = mode;
        });

    showPage(tbrOptions->currentIndex());
    LoadOptions();
}

QWidget *frmOptions::buildGeneral()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picGeneral"));
    auto *general = new QGroupBox(tr("General"), page);
    chkShowTips = checkBox(general, "chkShowTips", tr("Show Tips at Startup"));
    chkStayOnTop = checkBox(general, "chkStayOnTop", tr("Stay on Top"));
    cmdCleanReg = button(general, "cmdCleanReg", tr("&Clean Registry"));
    auto *cleanLabel = new QLabel(tr("Remove Quillora key from the registry"), general);
    auto *clean = new QHBoxLayout;
    clean->addWidget(cmdCleanReg);
    clean->addWidget(cleanLabel, 1);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(chkShowTips);
    generalLayout->addWidget(chkStayOnTop);
    generalLayout->addLayout(clean);

    auto *document = new QGroupBox(tr("Document"), page);
    auto *stateLabel = new QLabel(tr("Select document startup position:"), document);
    cmbDocState = new QComboBox(document);
    cmbDocState->setObjectName(QStringLiteral("cmbDocState"));
    cmbDocState->addItems({tr("Normal"), tr("Minimized"), tr("Maximized")});
    stateLabel->setBuddy(cmbDocState);
    cmbDocState->setAccessibleName(stateLabel->text());
    auto *documentLayout = new QHBoxLayout(document);
    documentLayout->addWidget(stateLabel);
    documentLayout->addWidget(cmbDocState, 1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(general);
    layout->addWidget(document);
    layout->addStretch();
    return page;
}

QWidget *frmOptions::buildEditor()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picEditor"));
    auto *font = new QGroupBox(tr("Font"), page);
    auto *nameLabel = new QLabel(tr("Font:"), font);
    cmbOFontName = new QComboBox(font);
    cmbOFontName->setObjectName(QStringLiteral("cmbOFontName"));
    cmbOFontName->setAccessibleName(tr("Font"));
    cmbOFontName->setEditable(true);
    cmbOFontName->setInsertPolicy(QComboBox::NoInsert);
    cmbOFontName->setMinimumContentsLength(20);
    nameLabel->setBuddy(cmbOFontName);
    auto *sizeLabel = new QLabel(tr("Font Size:"), font);
    cmbOFontSize = new QComboBox(font);
    cmbOFontSize->setObjectName(QStringLiteral("cmbOFontSize"));
    cmbOFontSize->setAccessibleName(tr("Font Size"));
    cmbOFontSize->setEditable(true);
    cmbOFontSize->setInsertPolicy(QComboBox::NoInsert);
    cmbOFontSize->setMinimumContentsLength(5);
    sizeLabel->setBuddy(cmbOFontSize);
    auto *fontLayout = new QGridLayout(font);
    fontLayout->addWidget(nameLabel, 0, 0);
    fontLayout->addWidget(cmbOFontName, 0, 1);
    fontLayout->addWidget(sizeLabel, 1, 0);
    fontLayout->addWidget(cmbOFontSize, 1, 1, Qt::AlignLeft);

    auto *mode = new QGroupBox(tr("View Mode"), page);
    optNoWrap = new QRadioButton(tr("No Wrap"), mode);
    optNoWrap->setObjectName(QStringLiteral("optNoWrap"));
    optWordWrap = new QRadioButton(tr("Word Wrap"), mode);
    optWordWrap->setObjectName(QStringLiteral("optWordWrap"));
    optWYSIWYG = new QRadioButton(tr("WYSIWYG"), mode);
    optWYSIWYG->setObjectName(QStringLiteral("optWYSIWYG"));
    auto *modeLayout = new QVBoxLayout(mode);
    for (QRadioButton *option : {optNoWrap, optWordWrap, optWYSIWYG})
        modeLayout->addWidget(option);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(font);
    layout->addWidget(mode);
    layout->addStretch();
    return page;
}

QWidget *frmOptions::buildView()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picView"));
    auto *toolbars = new QGroupBox(tr("Toolbars"), page);
    chkStandard = checkBox(toolbars, "chkStandard", tr("Standard"));
    chkFormat = checkBox(toolbars, "chkFormat", tr("Format"));
    chkFile = checkBox(toolbars, "chkFile", tr("File"));
    chkFont = checkBox(toolbars, "chkFont", tr("Font"));
    chkEdit = checkBox(toolbars, "chkEdit", tr("Edit"));
    chkWindow = checkBox(toolbars, "chkWindow", tr("Window"));
    auto *toolbarLayout = new QGridLayout(toolbars);
    QCheckBox *order[] = {chkStandard, chkFormat, chkFile, chkFont, chkEdit, chkWindow};
    for (int i = 0; i < 6; ++i)
        toolbarLayout->addWidget(order[i], i % 3, i / 3);

    auto *other = new QGroupBox(tr("Other"), page);
    chkStatusBar = checkBox(other, "chkStatusBar", tr("Status Bar"));
    chkFileTree = checkBox(other, "chkFileTree", tr("File Tree"));
    chkRuler = checkBox(other, "chkRuler", tr("Ruler"));
    auto *otherLayout = new QVBoxLayout(other);
    for (QCheckBox *box : {chkStatusBar, chkFileTree, chkRuler})
        otherLayout->addWidget(box);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbars);
    layout->addWidget(other);
    layout->addStretch();
    return page;
}

QWidget *frmOptions::buildAssociate()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picAsc"));
    auto *frame = new QGroupBox(tr("File Association"), page);
    auto *label = new QLabel(tr("Select file types you want to associate with Quillora:"), frame);
    label->setWordWrap(true);
    chkAscText = checkBox(frame, "chkAscText", tr("Text Files (TXT)"));
    chkAscLog = checkBox(frame, "chkAscLog", tr("Log Files (LOG)"));
    chkAscRich = checkBox(frame, "chkAscRich", tr("Rich Text Files (RTF)"));
    chkAscBatch = checkBox(frame, "chkAscBatch", tr("Batch Files (BAT)"));
    chkAscINI = checkBox(frame, "chkAscINI", tr("INI Files (INI)"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(label);
    for (QCheckBox *box : {chkAscText, chkAscLog, chkAscRich, chkAscBatch, chkAscINI})
        frameLayout->addWidget(box);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch();
    return page;
}

// The order must match kPartValues and m_targets.parts, since all three are read with the same
// index. Position 3, for example, is chkFile here and "File Toolbar" there; swapping two entries
// would store one bar's state under another's name.
std::array<QCheckBox *, 9> frmOptions::partBoxes() const
{
    return {chkStandard, chkFont, chkFormat, chkFile, chkEdit, chkWindow, chkStatusBar, chkRuler, chkFileTree};
}

void frmOptions::showPage(int tab)
{
    // The page whose name is the tab's caption is shown, the other three hidden.
    const QString caption = tbrOptions->tabText(tab);
    const std::pair<QWidget *, const char *> pages[] = {
        {picGeneral, "General"}, {picEditor, "Editor"}, {picView, "View"}, {picAsc, "Assocciate"}};
    for (auto [page, name] : pages)
        page->setVisible(caption == tr(name));
}

void frmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen when it opens.
    if (m_placed)
        return;
    // Set once, so showing the dialog again does not move it from where the user left it.
    m_placed = true;
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// Can be run again on a filled dialog, since the lists are cleared and the boxes reset first. A
// control whose step fails keeps the state it had when the step broke off.
void frmOptions::LoadOptions()
{
    step([&] {
        // Both lists are emptied before the first check, so a missing toolbar box leaves them
        // empty rather than with old entries. A missing name box also keeps the size list from
        // being filled.
        cmbOFontName->clear();
        cmbOFontSize->clear();
        const QComboBox &names = need(m_targets.fontNameBox);
        for (int i = 0; i < names.count(); ++i)
            cmbOFontName->addItem(names.itemText(i));
        const QComboBox &sizes = need(m_targets.fontSizeBox);
        for (int i = 0; i < sizes.count(); ++i)
            cmbOFontSize->addItem(sizes.itemText(i));
    });
    // Filling a list selects its first entry; the boxes start empty.
    cmbOFontName->setCurrentIndex(-1);
    // Done outside the step, so the boxes are blank even if filling broke off. If they stay blank,
    // ApplyOptions leaves the font and size untouched.
    cmbOFontSize->setCurrentIndex(-1);

    step([&] {
        // Without an active document both boxes stay blank. The name is entered before the size is
        // asked for, so a selection with a font name but no size still shows its name.
        const RichTextBox &text = need(need(m_documents).activeText());
        const std::optional<QString> name = text.SelFontName();
        if (!name)
            throw AppError(AppError::InvalidPropertyValue);
        cmbOFontName->setEditText(*name);
        const std::optional<double> size = text.SelFontSize();
        if (!size)
            throw AppError(AppError::InvalidPropertyValue);
        cmbOFontSize->setEditText(QString::number(*size));
    });

    step([&] {
        // If no menu item is checked, no radio button is chosen and m_viewMode keeps the value it
        // had. A missing item ends the search at that point.
        QRadioButton *options[] = {optNoWrap, optWordWrap, optWYSIWYG};
        for (int mode = 0; mode < 3; ++mode)
            if (need(m_targets.viewModeItems[mode]).isChecked())
                options[mode]->setChecked(true);
    });

    step([&] {
        chkShowTips->setChecked(numberAsCheck(modRegistry::GetStringValue(
            Root::HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("Show Tips at Startup"), QStringLiteral("1"))));
    });

    // Cleared beforehand so that a part with no widget, whose step fails below, ends up unchecked.
    for (QCheckBox *box : partBoxes())
        box->setChecked(false);
    const std::array<QCheckBox *, 9> boxes = partBoxes();
    // One step for each part, so a missing one does not stop the rest. isHidden looks at the
    // part's own state and so gives the right answer even while the main window is not on screen.
    for (size_t i = 0; i < boxes.size(); ++i)
        step([&] { boxes[i]->setChecked(!need(m_targets.parts[i].widget).isHidden()); });

    cmbDocState->setCurrentIndex(0);

    step([&] {
        chkStayOnTop->setChecked(numberAsCheck(modRegistry::GetStringValue(
            Root::HKEY_LOCAL_MACHINE, kViewKey, QStringLiteral("Stay on Top"), QStringLiteral("0"))));
    });

    // Existing associations are not looked up: a tick here asks for a registration and does not
    // show a present one.
    for (QCheckBox *box : {chkAscText, chkAscLog, chkAscRich, chkAscBatch, chkAscINI})
        box->setChecked(false);
}

// The font texts are read and judged once at the top, so the document, the toolbar boxes, the
// symbol font and the registry all get the same decision. Name and size are independent: a blank
// name with size "12" changes the size alone.
void frmOptions::ApplyOptions()
{
    RichTextBox *text = m_documents ? m_documents->activeText() : nullptr;
    const QString fontName = cmbOFontName->currentText();
    const QString fontSize = cmbOFontSize->currentText();
    const bool nameUsable = usableFontName(fontName);
    const std::optional<double> size = usableFontSize(fontSize);

    // With no active document this step fails at once, yet the steps after it still update the
    // toolbar boxes and store the font.
    step([&] {
        RichTextBox &control = need(text);
        if (nameUsable)
            control.setFontName(fontName);
        if (size)
            control.setFontSize(*size);
    });
    step([&] {
        // Setting the text runs neither box's own command.
        if (nameUsable)
            need(m_targets.fontNameBox).setEditText(fontName);
        if (size)
            need(m_targets.fontSizeBox).setEditText(fontSize);
    });
    step([&] {
        if (nameUsable)
            needFn(m_targets.setSymbolFont)(fontName);
    });
    step([&] {
        if (nameUsable)
            store(kSettingsKey, QStringLiteral("Font Name"), fontName);
        // The size is stored as typed, while the document receives the parsed number: "12.0" is
        // stored as "12.0" and applied as 12.
        if (size)
            store(kSettingsKey, QStringLiteral("Font Size"), fontSize);
    });

    step([&] {
        // Called only for its check: with no active document the view mode, the menu marks and the
        // stored value all stay as they are.
        need(text);
        needFn(m_targets.setViewMode)(m_viewMode);
        // All marks are cleared before one is set, so a single mode ends up checked. A missing
        // item throws here, after the view has changed but before the mode is stored.
        for (QAction *item : m_targets.viewModeItems)
            need(item).setChecked(false);
        need(m_targets.viewModeItems[size_t(m_viewMode)]).setChecked(true);
        // The number is stored behind a blank, so mode 2 is written as " 2".
        store(kViewKey, QStringLiteral("ViewMode"), QLatin1Char(' ') + QString::number(m_viewMode));
    });

    step([&] { Tips::StoreTipsChoice(chkShowTips->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); });

    const std::array<QCheckBox *, 9> boxes = partBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        step([&] {
            const OptionsTargets::Part &part = m_targets.parts[i];
            const bool on = boxes[i]->isChecked();
            // A part with no widget is skipped whole. One with a widget but no menu item is shown
            // or hidden, but its state is not stored.
            need(part.widget).setVisible(on);
            QAction &item = need(part.item);
            item.setChecked(on);
            // Parts are stored as "True" or "False", unlike the tips choice and Stay on Top, which
            // use "1" and "0" because LoadOptions reads those through numberAsCheck.
            store(kViewKey, QLatin1String(kPartValues[i]), item.isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        });
    }

    step([&] { store(kSettingsKey, QStringLiteral("Document State"), QString::number(cmbDocState->currentIndex())); });

    step([&] {
        // The menu item is set first and then decides the stacking call. If the main window is
        // missing, the value is not stored either.
        QAction &item = need(m_targets.stayOnTopItem);
        item.setChecked(chkStayOnTop->isChecked());
        if (item.isChecked())
            modApi::SetTopMost(&need(m_targets.mainWindow));
        else
            modApi::SetNotTopMost(&need(m_targets.mainWindow));
        store(kViewKey, QStringLiteral("Stay on Top"), chkStayOnTop->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Changing the main window's stacking shows it anew, above this dialog; Apply leaves the dialog in front.
    if (isVisible()) {
        raise();
        activateWindow();
    }

    // Ties each check box to the extension, written without a dot, and the type name that are
    // handed to associateFileType.
    struct FileType
    {
        QCheckBox *box;
        const char *ext;
        const char *typeName;
    };
    const FileType types[] = {{chkAscText, "txt", "Text Document"},
                              {chkAscRich, "rtf", "Rich Text Format"},
                              {chkAscLog, "log", "Log File"},
                              {chkAscINI, "ini", "Configuration Settings"},
                              {chkAscBatch, "bat", "Batch File"}};
    // The full path of the running program, given with the icon for each ticked type. Each type
    // has its own step, so one failed registration does not prevent the others.
    const QString program = QCoreApplication::applicationFilePath();
    const QString icon = AppPaths::dataFile(QStringLiteral("Doc.ico"));
    // An unchecked box removes nothing: earlier registrations stay.
    for (const FileType &type : types)
        if (type.box->isChecked())
            step([&] { needFn(m_targets.associateFileType)(program, QLatin1String(type.ext), QLatin1String(type.typeName), icon); });
}
