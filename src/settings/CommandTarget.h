#pragma once

#include "Commands.h"
#include "DocumentSource.h"

#include <span>

class QAction;
class QComboBox;
class QPrinter;
class QWidget;

// A menu item or toolbar button of the main window, with the command it runs and when it can act.
struct CommandControl
{
    QAction *action;
    Cmd cmd;
    Availability when;
};

// The commands, boxes and active document that the command state and the settings loader act on: the
// main window seen from below, so neither needs to know it.
class CommandTarget : public DocumentSource
{
public:
    // The window that boxes and dialogs open over.
    virtual QWidget *hostWidget() = 0;
    // A menu item by its name ("mnuFileSave"); a toolbar button by its toolbar and key ("tbrFile", "Save").
    virtual QAction *action(const char *name) const = 0;
    virtual QAction *button(const char *toolbar, const char *key) const = 0;
    // Every menu bar item and toolbar button that the command state switches (never Availability::Always).
    virtual std::span<const CommandControl> commandControls() const = 0;
    virtual QComboBox *fontNameBox() const = 0;
    virtual QComboBox *fontSizeBox() const = 0;
    virtual bool clipboardHasText() const = 0;
    // The active document's modified flag, and whether it has never been saved; false without one.
    virtual bool activeModified() const = 0;
    virtual bool activeUntitled() const = 0;
    // The current printer, or nullptr when there is none.
    virtual QPrinter *currentPrinter() = 0;
    // Shows or hides a part of the main window (status bar, ruler, file tree, a toolbar) by its View command.
    virtual void showPart(Cmd part, bool visible) = 0;
};
