#pragma once

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

// The pages of the help window: read from the compiled help file through the help engine.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine;
};

// The help window: Contents, Index and Search beside the page being read. One window, owned by the main
// window, shown modeless.
class frmHelp : public QWidget
{
    Q_OBJECT

public:
    enum Tab { Contents = 0, Index = 1, Search = 2 };

    // Opens the compiled help file; error says why when the window cannot show it.
    frmHelp(QWidget *owner, const QString &helpFile, QString *error);

    bool isUsable() const { return m_usable; }
    void showTab(Tab tab);
    // Runs a full-text search as if typed into the Search tab.
    void search(const QString &text);

    QHelpEngine *engine() const { return m_engine; }
    QTabWidget *tabs() const { return m_tabs; }
    HelpBrowser *browser() const { return m_browser; }

    // The help file's namespace and the page shown first.
    static QUrl homePage();

Q_SIGNALS:
    // Emitted when the full-text index of the help file is ready to search.
    void searchReady();

private:
    bool openEngine(const QString &helpFile, QString *error);
    void buildTabs();
    void showLink(const QUrl &url);
    void runSearch();

    QHelpEngine *m_engine = nullptr;
    QTabWidget *m_tabs = nullptr;
    HelpBrowser *m_browser = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    bool m_usable = false;
    bool m_indexing = true;
    bool m_searchPending = false;
};

// Help > Contents, Index and Search: the one help window over owner, at the asked tab. A missing or
// damaged help file is reported in a message box.
void ShowHelpContents(QWidget *owner);
void ShowHelpIndex(QWidget *owner);
void ShowHelpSearch(QWidget *owner);
frmHelp *ShowHelp(QWidget *owner, frmHelp::Tab tab, const QString &helpFile);
