/*
 * Adjusts window flags and text wrapping for widgets it is handed, keeping no state of its own; a
 * null window or text control is ignored.
 */
#include "modApi.h"

#include "RichTextBox.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

void RemoveCloseMenuItem(QWidget *window)
{
    if (!window)
        return;
    // The customize hint makes the window honour exactly the title bar hints given. A visible
    // window is hidden by the change and not shown again here.
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
}

namespace modApi {

namespace {

void setStaysOnTop(QWidget *window, bool on)
{
    if (!window)
        return;
    // Changing window flags hides a visible window; put it back where it was.
    const bool wasVisible = window->isVisible();
    // Read before the flag changes; a window that was hidden stays hidden.
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace

void SetTopMost(QWidget *window)
{
    setStaysOnTop(window, true);
}

void SetNotTopMost(QWidget *window)
{
    setStaysOnTop(window, false);
}

void SetViewMode(RichTextBox *text, QPrinter *printer, int mode)
{
    if (!text)
        return;
    switch (mode) {
    case 0:
        text->SetTargetDevice(nullptr, 1);
        break;
    case 1:
        text->SetTargetDevice(nullptr, 0);
        break;
    case 2: {
        if (!printer || !printer->isValid())
            return;
        // The full sheet, margins included: 612 points (US Letter) gives 612 * 20 = 12240 twips.
        const QRectF page = printer->pageLayout().fullRectPoints();
        if (page.width() <= 0)
            return;
        // Page width in twips: points are 1/72 inch, twips 1/1440.
        text->SetTargetDevice(printer, qRound(page.width() * 20.0));
        break;
    }
    default:
        break;
    }
}

} // namespace modApi
