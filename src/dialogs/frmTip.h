#pragma once

#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one random line of Tips.tip, a Next Tip button and the start-up choice.
class frmTip : public QDialog
{
    Q_OBJECT

public:
    // Loads the tips from tipsFile at once; parent is the window the tip is centred over.
    explicit frmTip(QWidget *parent, const QString &tipsFile);

    // Reads every line of the file into the tip list and shows a random tip. False when the path is empty
    // or the file does not exist or cannot be read.
    bool LoadTips(const QString &sFile);
    // Shows the current tip; an empty list leaves the label as it is.
    void DisplayCurrentTip();

    const QStringList &tips() const { return m_tips; }
    int currentTip() const { return m_currentTip; }

    QLabel *lblTipText;
    QCheckBox *chkLoadTipsAtStartup;
    QPushButton *cmdOK;
    QPushButton *cmdNextTip;

    // The text shown when Tips.tip is missing.
    static QString missingFileText();

private:
    void ShowRandomTip();

    QStringList m_tips;
    int m_currentTip = 0; // numbered from 1
    QRandomGenerator m_random;
};
