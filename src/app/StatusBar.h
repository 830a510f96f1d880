#pragma once

#include <QStatusBar>
#include <array>

class QLabel;
class QTimer;

// The main window's status bar SB: nine panels numbered from 1. Panel 1 (the widest) shows the menu
// help, 2-5 the caret's line and the line count, 6-8 the Num Lock, Caps Lock and Insert indicators,
// 9 a clock.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    static constexpr int PanelCount = 9;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panel(int panel) const;

    // An indicator panel reads its text in full when on and greyed out when off.
    bool indicatorOn(int panel) const;
    void setOverwrite(bool overwrite);
    void refreshKeyStates();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setIndicator(int panel, bool on);
    void tick();

    std::array<QLabel *, PanelCount> m_panels{};
    QTimer *m_clock;
    bool m_locksKnown = false;
};
