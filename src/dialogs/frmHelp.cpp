#include "frmHelp.h"

#include "AppPaths.h"
#include "frmMsgBox.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Must match the namespace stored inside the help file: openEngine turns away a file with another
// one, and homePage builds its address from it.
const QString kNamespace = QStringLiteral("org.quillora.help");
// The help file's time when it was registered, so a newer file replaces the cached contents and index.
const QString kRegisteredStamp = QStringLiteral("QuilloraHelpFileStamp");

// The folder is made first because opening the collection creates a file but not the directories
// above it. The collection can be rebuilt: when it is gone, openEngine finds nothing registered
// and registers the help file again.
QString collectionFile()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/Quillora.qhc");
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("txtHelpPage"));
    setAccessibleName(tr("Help page"));
    // Links inside the help file are followed here; any other link goes to the desktop.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl url = source().resolved(link);
        if (url.scheme() == QLatin1String("qthelp"))
            setSource(url);
        else
            QDesktopServices::openUrl(url);
    });
}

// QTextBrowser calls this for pages as well as for their images and style sheets, and it knows
// nothing of qthelp addresses. Those are answered with the bytes held by the engine.
QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    const QUrl url = source().resolved(name);
    if (url.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(url);
    return QTextBrowser::loadResource(type, name);
}

QUrl frmHelp::homePage()
{
    return QUrl(QStringLiteral("qthelp://") + kNamespace + QStringLiteral("/doc/index.html"));
}

frmHelp::frmHelp(QWidget *owner, const QString &helpFile, QString *error) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Quillora Help"));
    setAccessibleName(windowTitle());
    resize(860, 600);
    m_usable = openEngine(helpFile, error);
    if (!m_usable)
        return;

    m_browser = new HelpBrowser(m_engine, this);
    buildTabs();
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tabs);
    split->addWidget(m_browser);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 600});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    m_browser->setSource(homePage());
}

bool frmHelp::openEngine(const QString &helpFile, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo::exists(helpFile))
        return fail(tr("The help file was not found:\r\n") + helpFile);
    if (QHelpEngineCore::namespaceName(helpFile) != kNamespace)
        return fail(tr("The help file cannot be read:\r\n") + helpFile);

    m_engine = new QHelpEngine(collectionFile(), this);
    m_engine->setReadOnly(false);
    if (!m_engine->setupData())
        return fail(tr("The help index cannot be set up: ") + m_engine->error());
    const QString path = QFileInfo(helpFile).absoluteFilePath();
    const QString stamp = QString::number(QFileInfo(helpFile).lastModified().toMSecsSinceEpoch());
    if (m_engine->documentationFileName(kNamespace) != path
        || m_engine->customValue(kRegisteredStamp).toString() != stamp) {
        if (m_engine->registeredDocumentations().contains(kNamespace))
            m_engine->unregisterDocumentation(kNamespace);
        if (!m_engine->registerDocumentation(path))
            return fail(tr("The help file cannot be read:\r\n") + helpFile + QStringLiteral("\r\n")
                        + m_engine->error());
        m_engine->setCustomValue(kRegisteredStamp, stamp);
    }

    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        Q_EMIT searchReady();
        if (m_searchPending)
            runSearch();
    });
    // The full-text index is small; building it afresh keeps it in step with the file.
    searchEngine->reindexDocumentation();
    return true;
}

void frmHelp::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabHelp"));

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("tvwContents"));
    contents->setAccessibleName(tr("Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &frmHelp::showLink);
    // The tree opens fully once the engine has read it.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents, &QTreeView::expandAll);
    m_tabs->addTab(contents, tr("&Contents"));

    auto *indexPage = new QWidget;
    auto *indexLabel = new QLabel(tr("&Type in the word to find:"), indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("txtIndex"));
    m_indexFilter->setAccessibleName(tr("Word to find"));
    indexLabel->setBuddy(m_indexFilter);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("lstIndex"));
    index->setAccessibleName(tr("Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, index, [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document, const QString &) { showLink(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &documents, const QString &) {
        if (!documents.isEmpty())
            showLink(documents.first().url);
    });
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index, 1);
    m_tabs->addTab(indexPage, tr("&Index"));

    auto *searchPage = new QWidget;
    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    QHelpSearchQueryWidget *query = searchEngine->queryWidget();
    query->setObjectName(QStringLiteral("txtSearch"));
    QHelpSearchResultWidget *results = searchEngine->resultWidget();
    results->setObjectName(QStringLiteral("lstSearchResults"));
    results->setAccessibleName(tr("Search results"));
    connect(query, &QHelpSearchQueryWidget::search, this, &frmHelp::runSearch);
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &frmHelp::showLink);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_tabs->addTab(searchPage, tr("&Search"));
}

void frmHelp::showLink(const QUrl &url)
{
    // An invalid address leaves the current page in place.
    if (url.isValid())
        m_browser->setSource(url);
}

void frmHelp::runSearch()
{
    // A search asked for while the index is being built runs once it is ready.
    if (m_indexing) {
        // Only the wish to search is remembered, not the words. Several requests during indexing
        // end in one search for whatever the query field holds by then.
        m_searchPending = true;
        return;
    }
    m_searchPending = false;
    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    searchEngine->search(searchEngine->queryWidget()->searchInput());
}

// The text goes into the query field because runSearch reads it from there. The tab is shown
// first, so the user sees the query even while the index is still being built.
void frmHelp::search(const QString &text)
{
    showTab(Search);
    m_engine->searchEngine()->queryWidget()->setSearchInput(text);
    runSearch();
}

void frmHelp::showTab(Tab tab)
{
    m_tabs->setCurrentIndex(int(tab));
    switch (tab) {
    case Contents:
        m_engine->contentWidget()->setFocus();
        break;
    case Index:
        m_indexFilter->setFocus();
        // Selects the old word so that typing replaces it.
        m_indexFilter->selectAll();
        break;
    case Search:
        m_engine->searchEngine()->queryWidget()->setFocus();
        break;
    }
}

frmHelp *ShowHelp(QWidget *owner, frmHelp::Tab tab, const QString &helpFile)
{
    auto *help = owner ? owner->findChild<frmHelp *>(QStringLiteral("frmHelp"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        QString error;
        help = new frmHelp(owner, helpFile, &error);
        if (!help->isUsable()) {
            delete help;
            ShowMessageBox(owner, error, frmHelp::tr("Quillora - Help"), 0, -1);
            return nullptr;
        }
        // It opens over the main window; afterwards it stays where the user puts it.
        if (owner)
            help->move(owner->window()->frameGeometry().center() - help->rect().center());
    }
    help->showTab(tab);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

// This and the two functions below differ only in the tab. The file path matters when a window is
// created; one already open keeps the file it was loaded with.
void ShowHelpContents(QWidget *owner)
{
    ShowHelp(owner, frmHelp::Contents, AppPaths::dataFile(QStringLiteral("Quillora.qch")));
}

void ShowHelpIndex(QWidget *owner)
{
    ShowHelp(owner, frmHelp::Index, AppPaths::dataFile(QStringLiteral("Quillora.qch")));
}

void ShowHelpSearch(QWidget *owner)
{
    ShowHelp(owner, frmHelp::Search, AppPaths::dataFile(QStringLiteral("Quillora.qch")));
}
