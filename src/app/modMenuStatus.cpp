#include "modMenuStatus.h"

#include "StatusBar.h"
#include "frmMDI.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>

namespace modMenuStatus {

namespace {

const QString kHookName = QStringLiteral("modMenuStatusHook");

QString resetText()
{
    return QCoreApplication::translate("modMenuStatus", "Press F1 for help.");
}

// The caption as the menu shows it: the text, and for an item with a shortcut a tab and its name.
QString menuCaption(const QAction *item)
{
    QString caption = item->text();
    if (!item->shortcut().isEmpty())
        caption += QLatin1Char('\t') + item->shortcut().toString(QKeySequence::NativeText);
    return caption;
}

// Disabled items take the highlight too, as the classic menus give it, so that their help line shows.
class HighlightDisabledStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Lives as long as the application, so that no menu outlives its style.
QStyle *menuStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new HighlightDisabledStyle;
        style->setParent(qApp);
    }
    return style;
}

template<typename F>
void forEachMenu(QMenu *menu, const F &f)
{
    f(menu);
    for (QAction *item : menu->actions())
        if (QMenu *sub = item->menu())
            forEachMenu(sub, f);
}

template<typename F>
void forEachBarMenu(frmMDI &mdi, const F &f)
{
    for (QAction *top : mdi.menuBar()->actions())
        if (QMenu *menu = top->menu())
            forEachMenu(menu, f);
}

} // namespace

void HookMenuHelp(frmMDI &mdi)
{
    if (mdi.findChild<QObject *>(kHookName, Qt::FindDirectChildrenOnly))
        return;
    // Every connection lives as long as this object: unhooking deletes it.
    auto *hook = new QObject(&mdi);
    hook->setObjectName(kHookName);
    QMenuBar *bar = mdi.menuBar();
    QObject::connect(bar, &QMenuBar::hovered, hook, [&mdi] { UpdateMenuHelp(mdi); });
    forEachBarMenu(mdi, [&mdi, hook](QMenu *menu) {
        menu->setStyle(menuStyle());
        QObject::connect(menu, &QMenu::hovered, hook, [&mdi] { UpdateMenuHelp(mdi); });
    });
    // A menu closed with or without a choice leaves the reset text: nothing is highlighted any more.
    for (QAction *top : bar->actions())
        if (QMenu *menu = top->menu())
            QObject::connect(menu, &QMenu::aboutToHide, hook, [&mdi] { mdi.SB->setPanelText(1, resetText()); });
}

void UnhookMenuHelp(frmMDI &mdi)
{
    QObject *hook = mdi.findChild<QObject *>(kHookName, Qt::FindDirectChildrenOnly);
    if (!hook)
        return;
    forEachBarMenu(mdi, [](QMenu *menu) { menu->setStyle(nullptr); });
    delete hook;
}

// Only an open menu has a highlighted item; a closed one may still remember its last.
bool MenuHasHilite(const QMenu *menu)
{
    return menu && menu->isVisible() && menu->activeAction();
}

bool ShowHilitedItemHelp(frmMDI &mdi, QMenu *menu)
{
    if (!MenuHasHilite(menu))
        return false;
    QAction *item = menu->activeAction();
    if (QMenu *sub = item->menu(); sub && ShowHilitedItemHelp(mdi, sub))
        return true;
    mdi.SB->setPanelText(1, GetMenuHelp(menuCaption(item)));
    return true;
}

void UpdateMenuHelp(frmMDI &mdi)
{
    mdi.SB->setPanelText(1, resetText());
    QMenuBar *bar = mdi.menuBar();
    if (!bar)
        return;
    for (QAction *top : bar->actions()) {
        // The loop does not stop at a hit: every open menu of the bar is searched.
        if (QMenu *menu = top->menu())
            ShowHilitedItemHelp(mdi, menu);
    }
}

} // namespace modMenuStatus
