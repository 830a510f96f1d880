/*
 * Loads the stored view and font settings and applies each one as soon as it is read. Values
 * arrive as text from the registry, pass through toOnOff, toInteger or toNumber, and then drive a
 * menu item, a window part or the active document. The order is visibility, stay on top, view
 * mode, font name, font size. A value that fails to convert throws and ends the run, so settings
 * applied before it stay in force and later ones are not read.
 */
#include "GetSettings.h"

#include "AppError.h"
#include "RichTextBox.h"
#include "ReportError.h"
#include "CommandTarget.h"
#include "modApi.h"
#include "modRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <cmath>

namespace modGeneral {

namespace {

const QString kViewKey = QStringLiteral("Software\\Quillora\\View");
const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

// The default is text as well, so it goes through the same conversion and checks as a stored
// value.
QString readValue(const QString &key, const char *name, const char *def)
{
    return modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, key, QLatin1String(name),
                                       QLatin1String(def));
}

double toNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(AppError::TypeMismatch);
    return value;
}

// Turns a missing document into error 91, so the font steps never dereference a null pointer.
RichTextBox *activeText(CommandTarget &mdi)
{
    RichTextBox *text = mdi.activeText();
    if (!text)
        throw AppError(91, QCoreApplication::translate("AppError", "Object variable or With block variable not set"));
    return text;
}

struct VisibilityRow
{
    const char *setting;
    const char *def;
    const char *item;
    Cmd part;
};

// In the order they are read.
constexpr VisibilityRow kVisibility[] = {
    {"Status Bar", "1", "mnuViewStatusBar", Cmd::ViewStatusBar},
    {"Ruler", "1", "mnuViewRuler", Cmd::ViewRuler},
    {"File Tree", "1", "mnuViewFileTree", Cmd::ViewFileTree},
    {"Standard Toolbar", "1", "mnuViewToolbarStandard", Cmd::ViewToolbarStandard},
    {"File Toolbar", "0", "mnuViewToolbarFile", Cmd::ViewToolbarFile},
    {"Edit Toolbar", "0", "mnuViewToolbarEdit", Cmd::ViewToolbarEdit},
    {"Format Toolbar", "1", "mnuViewToolbarFormat", Cmd::ViewToolbarFormat},
    {"Font Toolbar", "1", "mnuViewToolbarFont", Cmd::ViewToolbarFont},
    {"Window Toolbar", "0", "mnuViewToolbarWindow", Cmd::ViewToolbarWindow},
};

} // namespace

// "-1" and "2" both count as on; "yes" or empty text ends in toNumber's TypeMismatch.
bool toOnOff(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return toNumber(t) != 0.0;
}

int toInteger(const QString &text)
{
    const double value = toNumber(text);
    // The range check must precede the cast, since converting a double that does not fit an int is
    // undefined. With the default rounding mode, "2.5" gives 2 and "3.5" gives 4.
    if (std::fabs(value) > 2147483647.0)
        throw AppError(AppError::Overflow);
    // Whole numbers round half to even, as the settings' number conversion does.
    return int(std::nearbyint(value));
}

void GetSettings(CommandTarget &mdi)
{
    RunReported(mdi.hostWidget(), QStringLiteral("modGeneral\\GetSettings"), [&] {
        for (const VisibilityRow &row : kVisibility) {
            const bool on = toOnOff(readValue(kViewKey, row.setting, row.def));
            QAction *item = mdi.action(row.item);
            item->setChecked(on);
            // The part follows the state the menu item ended up with, so the tick and the window
            // agree.
            mdi.showPart(row.part, item->isChecked());
        }

        const bool onTop = toOnOff(readValue(kViewKey, "Stay On Top", "0"));
        mdi.action("mnuViewStayonTop")->setChecked(onTop);
        if (onTop)
            modApi::SetTopMost(mdi.hostWidget());

        const int mode = toInteger(readValue(kViewKey, "ViewMode", "1"));
        // Checked before the mode becomes part of a menu item's name, so only mnuViewMode0 to
        // mnuViewMode2 are looked up.
        if (mode < 0 || mode > 2)
            throw AppError(AppError::InvalidPropertyValue,
                           QCoreApplication::translate("GetSettings", "Control array element '%1' doesn't exist").arg(mode));
        mdi.action(QStringLiteral("mnuViewMode%1").arg(mode).toLatin1().constData())->setChecked(true);
        // Only WYSIWYG asks for the printer: finding the system's default one loads the print system.
        modApi::SetViewMode(mdi.activeText(), mode == 2 ? mdi.currentPrinter() : nullptr, mode);

        // Putting text into the boxes runs none of their handlers, so nothing is written back.
        mdi.fontNameBox()->setCurrentText(readValue(kSettingsKey, "Font Name", "Tahoma"));
        // Read back from the box, because a box that is not editable ignores text missing from its
        // list; the document gets the font the box shows.
        const QString fontName = mdi.fontNameBox()->currentText();
        if (fontName.trimmed().isEmpty())
            throw AppError(AppError::InvalidPropertyValue);
        activeText(mdi)->setFontName(fontName);

        mdi.fontSizeBox()->setCurrentText(readValue(kSettingsKey, "Font Size", "9"));
        const double size = toNumber(mdi.fontSizeBox()->currentText());
        // Fractions are kept, so 10.5 passes; 0 is refused, and 1638 is the largest size accepted.
        if (size <= 0 || size > 1638)
            throw AppError(AppError::InvalidPropertyValue);
        activeText(mdi)->setFontSize(size);
    });
}

} // namespace modGeneral
