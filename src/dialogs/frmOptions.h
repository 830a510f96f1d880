#pragma once

#include <QDialog>
#include <array>
#include <functional>

class DocumentSource;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;

// Registers the program as the opener of one file type (txt, rtf, ...).
using AssociateFileTypeFn = std::function<void(const QString &programPath, const QString &ext,
                                               const QString &typeName, const QString &iconPath)>;

// What the options dialog reads and sets in the main window. A missing part makes its step fail, and
// that step alone is skipped.
struct OptionsTargets
{
    QWidget *mainWindow = nullptr;       // kept on top or not
    QComboBox *fontNameBox = nullptr;    // the font band's two boxes
    QComboBox *fontSizeBox = nullptr;
    std::array<QAction *, 3> viewModeItems{}; // View > No Wrap, Word Wrap, WYSIWYG
    // Applies a view mode (0, 1, 2) to the active document.
    std::function<void(int)> setViewMode;
    // The six bands of the toolbar rebar in band order, then the status bar, the ruler and the file tree,
    // each with its View menu item.
    struct Part
    {
        QWidget *widget = nullptr;
        QAction *item = nullptr;
    };
    std::array<Part, 9> parts{};
    QAction *stayOnTopItem = nullptr;
    // The font of the Insert Symbol window's table, loading that window hidden when it is not open.
    std::function<void(const QString &fontName)> setSymbolFont;
    AssociateFileTypeFn associateFileType;
};

// Tools > Options: the default font, the view mode, the bars shown, stay on top, tips at start-up, the
// window state of new documents and the file types to register.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    frmOptions(QWidget *parent, DocumentSource *documents, OptionsTargets targets);

    // Fills the controls from the current state; each step that fails is skipped.
    void LoadOptions();
    // Applies and stores the controls' values; each step that fails is skipped.
    void ApplyOptions();

    // The chosen view mode: 0 no wrap, 1 word wrap, 2 WYSIWYG.
    int viewMode() const { return m_viewMode; }

    QTabBar *tbrOptions;
    QWidget *picGeneral;
    QWidget *picEditor;
    QWidget *picView;
    QWidget *picAsc;
    QCheckBox *chkShowTips;
    QCheckBox *chkStayOnTop;
    QPushButton *cmdCleanReg;
    QComboBox *cmbDocState;
    QComboBox *cmbOFontName;
    QComboBox *cmbOFontSize;
    QRadioButton *optNoWrap;
    QRadioButton *optWordWrap;
    QRadioButton *optWYSIWYG;
    QCheckBox *chkStandard;
    QCheckBox *chkFormat;
    QCheckBox *chkFile;
    QCheckBox *chkFont;
    QCheckBox *chkEdit;
    QCheckBox *chkWindow;
    QCheckBox *chkStatusBar;
    QCheckBox *chkFileTree;
    QCheckBox *chkRuler;
    QCheckBox *chkAscText;
    QCheckBox *chkAscLog;
    QCheckBox *chkAscRich;
    QCheckBox *chkAscBatch;
    QCheckBox *chkAscINI;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdApply;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildGeneral();
    QWidget *buildEditor();
    QWidget *buildView();
    QWidget *buildAssociate();
    void showPage(int tab);
    // The View page's boxes in the order of OptionsTargets::parts.
    std::array<QCheckBox *, 9> partBoxes() const;

    DocumentSource *m_documents;
    OptionsTargets m_targets;
    int m_viewMode = 0;
    bool m_placed = false;
};

// Clean Registry: deletes Software\Quillora of the settings store with all its keys and values.
void CleanRegistry();
