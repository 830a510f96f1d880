#include "ToolWindows.h"

#include "AppPaths.h"
#include "StatusBar.h"
#include "frmAbout.h"
#include "frmHelp.h"
#include "frmMDI.h"
#include "FileAssociation.h"
#include "frmOptions.h"
#include "frmSymbols.h"
#include "frmTip.h"
#include "modApi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QToolBar>
#include <QWindow>

namespace ToolWindows {

namespace {

QString tipsFile()
{
    return AppPaths::dataFile(QStringLiteral("Tips.tip"));
}

// The open instance brought forward, or a new one made by create and shown.
template<typename W, typename Create>
void showOne(frmMDI &mdi, const char *name, Create create)
{
    // The lookup goes by type and object name among direct children, so a window is found again
    // only if its parent is the main window and it carries exactly this name.
    W *window = mdi.findChild<W *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = create();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

OptionsTargets optionsTargets(frmMDI &mdi)
{
    OptionsTargets t;
    t.mainWindow = &mdi;
    t.fontNameBox = mdi.cboFontName;
    t.fontSizeBox = mdi.cboFontSize;
    t.viewModeItems = {mdi.action("mnuViewMode0"), mdi.action("mnuViewMode1"), mdi.action("mnuViewMode2")};
    t.setViewMode = [&mdi](int mode) { modApi::SetViewMode(mdi.activeText(), mdi.currentPrinter(), mode); };
    const char *bandItems[6] = {"mnuViewToolbarStandard", "mnuViewToolbarFont", "mnuViewToolbarFormat",
                                "mnuViewToolbarFile",     "mnuViewToolbarEdit", "mnuViewToolbarWindow"};
    for (int band = 1; band <= 6; ++band)
        t.parts[size_t(band - 1)] = {mdi.band(band), mdi.action(bandItems[band - 1])};
    t.parts[6] = {mdi.SB, mdi.action("mnuViewStatusBar")};
    t.parts[7] = {mdi.cbrRuler, mdi.action("mnuViewRuler")};
    t.parts[8] = {mdi.picFileBar, mdi.action("mnuViewFileTree")};
    t.stayOnTopItem = mdi.action("mnuViewStayonTop");
    // Not open yet, the Symbols window is created hidden and its list filled, so that Symbols... later
    // shows it in this font.
    t.setSymbolFont = [&mdi](const QString &family) { mdi.symbolsDialog()->setListFont(family); };
    t.associateFileType = modFileOperations::AssociateFileType;
    return t;
}

} // namespace

void ShowTip(frmMDI &mdi)
{
    showOne<frmTip>(mdi, "frmTip", [&mdi] { return new frmTip(&mdi, tipsFile()); });
}

void ShowAbout(frmMDI &mdi)
{
    showOne<frmAbout>(mdi, "frmAbout", [&mdi] { return new frmAbout(&mdi); });
}

void ShowOptions(frmMDI &mdi)
{
    showOne<frmOptions>(mdi, "frmOptions", [&mdi] { return new frmOptions(&mdi, &mdi, optionsTargets(mdi)); });
}

void ShowTipModal(frmMDI &mdi)
{
    frmTip tip(&mdi, tipsFile());
    // At start-up the splash is still on screen, and desktops keep a splash above ordinary windows; as the
    // splash's transient the tip is kept above it, so its buttons can be reached.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *splash : windows) {
        if (splash->objectName() == QLatin1String("frmSplash") && splash->isVisible() && splash->windowHandle()) {
            tip.winId();
            tip.windowHandle()->setTransientParent(splash->windowHandle());
            break;
        }
    }
    tip.exec();
}

} // namespace ToolWindows
