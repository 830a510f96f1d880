#pragma once

#include <QObject>

// Opens every box and dialog that does not place itself centred over the window it belongs to (the main
// window, for nearly all of them). Qt centres a dialog by guessing the window manager's frame (40 pixels
// of title where it sees none), so without one, or with another, a dialog lands off centre; here the
// dialog's frame is taken to be its owner's, which the same window manager draws. Installed on the
// application by the main window.
class DialogPlacement : public QObject
{
    Q_OBJECT

public:
    explicit DialogPlacement(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
