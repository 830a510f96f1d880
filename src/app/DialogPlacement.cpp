#include "DialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>

#include <algorithm>

DialogPlacement::DialogPlacement(QObject *parent) : QObject(parent) {}

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *dialog = qobject_cast<QDialog *>(watched);
    // A dialog placed already (by its own code or by the user, or shown before) keeps its place; its own
    // show handler, which runs after this, may still place it.
    if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved) || !dialog->parentWidget())
        return QObject::eventFilter(watched, event);
    const QWidget *owner = dialog->parentWidget()->window();
    if (!owner->isVisible() || owner->isMinimized())
        return QObject::eventFilter(watched, event);
    const QRect ownerFrame = owner->frameGeometry();
    const QMargins frame(owner->geometry().left() - ownerFrame.left(), owner->geometry().top() - ownerFrame.top(),
                         ownerFrame.right() - owner->geometry().right(),
                         ownerFrame.bottom() - owner->geometry().bottom());
    const QSize size = dialog->size().grownBy(frame);
    QPoint topLeft = ownerFrame.topLeft()
        + QPoint((ownerFrame.width() - size.width()) / 2, (ownerFrame.height() - size.height()) / 2);
    // Whole on the owner's screen where it fits.
    if (const QScreen *screen = owner->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - size.width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - size.height())));
    }
    dialog->move(topLeft);
    return QObject::eventFilter(watched, event);
}
