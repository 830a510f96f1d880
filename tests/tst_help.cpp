/*
 * Checks the help window against the application's real help file: the tab it opens at, its
 * contents, index and search, the links between pages and the colour of headings. ShowHelp takes
 * the main window, a tab and the path of a help file and gives the window, or null after a message
 * when the file cannot be used. From that window the tests reach its tabs, its browser and Qt's
 * help engine. Qt fills contents, index and search results in the background, so the tests wait
 * for them before they read or press a key.
 */
#include "AppPaths.h"
#include "EditorFixture.h"
#include "frmHelp.h"

#include <QAction>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

class TstHelp : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The weights add up to 1, so black gives 0 and white gives 1, and the difference of two
    // values is a contrast between 0 and 1.
    static double luminance(const QColor &c) { return (0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF()); }

    // Null when there is no help window, which is also how the last test sees that a failed start
    // leaves none behind.
    frmHelp *helpWindow() const { return mdi->findChild<frmHelp *>(QStringLiteral("frmHelp")); }

    static QString helpFile() { return AppPaths::dataFile(QStringLiteral("Quillora.qch")); }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void opensAtTheAskedTab_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("tab");
        QTest::newRow("Contents") << "mnuHelpContents" << int(frmHelp::Contents);
        QTest::newRow("Index") << "mnuHelpIndex" << int(frmHelp::Index);
        QTest::newRow("Search") << "mnuHelpSearch" << int(frmHelp::Search);
        // The slash only tells the test to take a toolbar button instead of a menu action; the
        // names of bar and button are written out again there.
        QTest::newRow("Help button") << "tbrStandard/Help" << int(frmHelp::Contents);
    }

    void opensAtTheAskedTab()
    {
        QFETCH(QString, command);
        QFETCH(int, tab);
        // Another tab first, so that the asked one is really chosen.
        ShowHelpIndex(mdi.get());
        // Picks a tab that differs from the asked one in each row: 0 when the asked one is 2,
        // otherwise 2.
        helpWindow()->tabs()->setCurrentIndex(tab == 2 ? 0 : 2);
        QAction *item = command.contains(QLatin1Char('/')) ? mdi->button("tbrStandard", "Help")
                                                           : mdi->action(command.toLatin1().constData());
        QVERIFY(item);
        item->trigger();
        // The window opened above must be used again, not joined by a second.
        QCOMPARE(mdi->findChildren<frmHelp *>().size(), 1);
        frmHelp *help = helpWindow();
        QVERIFY(help->isVisible());
        // A window of its own although its parent is the main window, and not modal, so editing
        // can go on beside it.
        QVERIFY(help->isWindow());
        QVERIFY(!help->isModal());
        QCOMPARE(help->tabs()->currentIndex(), tab);
        QCOMPARE(help->browser()->source(), frmHelp::homePage());
        QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Quillora Help"));
    }

    void contentsListEveryPage()
    {
        ShowHelpContents(mdi.get());
        QHelpContentModel *contents = helpWindow()->engine()->contentModel();
        QTRY_COMPARE(contents->rowCount(), 1);
        QHelpContentItem *root = contents->contentItemAt(contents->index(0, 0));
        QCOMPARE(root->title(), QStringLiteral("Quillora Help"));
        // A lower limit, so that chapters can be added without a change here.
        QVERIFY(root->childCount() >= 7);
    }

    void searchForReplaceFindsFindAndReplace()
    {
        frmHelp *help = ShowHelp(mdi.get(), frmHelp::Search, helpFile());
        QVERIFY(help);
        QHelpSearchEngine *search = help->engine()->searchEngine();
        // Connected before the search starts, so the signal cannot be missed.
        QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
        help->search(QStringLiteral("Replace"));
        // The long limit is there because Qt may first have to build its full-text index of the
        // pages.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 20000);
        QStringList titles;
        for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
            titles << result.title();
        QVERIFY2(titles.contains(QStringLiteral("Find and Replace")), qPrintable(titles.join(QLatin1String(", "))));
        QCOMPARE(help->tabs()->currentIndex(), int(frmHelp::Search));
    }

    void indexWordOpensItsPage()
    {
        frmHelp *help = ShowHelp(mdi.get(), frmHelp::Index, helpFile());
        QVERIFY(help);
        const QList<QHelpLink> links = help->engine()->documentsForKeyword(QStringLiteral("Replace"));
        // The word must lead to a single page, so that Enter in the index box has only one
        // possible target.
        QCOMPARE(links.size(), 1);
        QVERIFY(links.first().url.path().endsWith(QLatin1String("/find-replace.html")));
        auto *word = help->findChild<QLineEdit *>(QStringLiteral("txtIndex"));
        QVERIFY(word);
        // Enter finds nothing to open while the index is still being loaded.
        QTRY_VERIFY(help->engine()->indexModel()->rowCount() > 0);
        word->setText(QStringLiteral("Replace"));
        QTest::keyClick(word, Qt::Key_Return);
        QTRY_VERIFY(help->browser()->source().path().endsWith(QLatin1String("/find-replace.html")));
        QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Find and Replace"));
    }

    void everyPageAndLinkResolves()
    {
        frmHelp *help = ShowHelp(mdi.get(), frmHelp::Contents, helpFile());
        QVERIFY(help);
        QHelpEngine *engine = help->engine();
        QList<QUrl> pages = engine->files(QStringLiteral("org.quillora.help"), QString());
        pages.removeIf([](const QUrl &url) { return !url.path().endsWith(QLatin1String(".html")); });
        QVERIFY(pages.size() >= 20);
        // Links are compared by file name alone, without a folder.
        QSet<QString> names;
        for (const QUrl &page : pages)
            names.insert(page.fileName());
        // The target may hold no quote, # or colon. Addresses with a scheme and links within a
        // page therefore do not match, and a place in another page is split off: "a.html#b" gives
        // "a.html".
        static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
        int links = 0;
        for (const QUrl &page : pages) {
            const QString html = QString::fromUtf8(engine->fileData(page));
            QVERIFY2(html.contains(QLatin1String("<title>")), qPrintable(page.toString()));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                ++links;
                QVERIFY2(names.contains(target) || target == QLatin1String("style.css"),
                         qPrintable(page.fileName() + QLatin1String(" links to ") + target));
            }
        }
        // The pages link to each other; a pattern that matched nothing would check nothing.
        QVERIFY(links > pages.size());
    }

    // The pages' headings take the palette's text colour: on a dark palette they stand out from the page
    // as the text does, in the help window's first page and in a page with a table of keys.
    void headingsReadOnADarkPalette()
    {
        const QPalette original = QApplication::palette();
        // Set before the window opens, so the pages are laid out with the dark colours from the
        // start.
        QApplication::setPalette(TestEnv::darkPalette());
        frmHelp *help = ShowHelp(mdi.get(), frmHelp::Contents, helpFile());
        QVERIFY(help);
        const double base = luminance(help->browser()->palette().color(QPalette::Base));
        int headings = 0;
        for (const QString &page : {QStringLiteral("index.html"), QStringLiteral("shortcuts.html")}) {
            help->browser()->setSource(QUrl(frmHelp::homePage()).resolved(QUrl(page)));
            const QTextDocument *doc = help->browser()->document();
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                // Level 0 is ordinary text. An empty heading has no fragment to take a colour
                // from.
                if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty())
                    continue;
                ++headings;
                const QBrush brush = block.begin().fragment().charFormat().foreground();
                // No brush means that the page sets no colour here, and the browser draws the text
                // in the palette's text colour.
                const QColor shown =
                    brush.style() == Qt::NoBrush ? help->browser()->palette().color(QPalette::Text) : brush.color();
                // Half of the whole range from black to white: on a base of 0.1 a heading must
                // reach at least 0.6.
                QVERIFY2(std::abs(luminance(shown) - base) >= 0.5, qPrintable(page + QLatin1String(": ") + block.text()));
            }
        }
        QApplication::setPalette(original);
        // Pages without a single heading would pass the loop unchecked; this count rules that out.
        QVERIFY(headings >= 4);
    }

    void missingOrDamagedHelpFile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::addColumn<QString>("message");
        // QByteArray() is null while QByteArray("") is empty but not null. isNull() in the test
        // tells the missing file from the file of 0 bytes.
        QTest::newRow("missing") << QByteArray() << "The help file was not found:";
        QTest::newRow("not a help file") << QByteArray("this is not a help file") << "The help file cannot be read:";
        QTest::newRow("empty") << QByteArray("") << "The help file cannot be read:";
        QFile real(helpFile());
        QVERIFY(real.open(QIODevice::ReadOnly));
        // The beginning is that of a real help file and only the rest is missing, so a look at the
        // first bytes alone would not notice the damage.
        QTest::newRow("truncated") << real.read(4096) << "The help file cannot be read:";
    }

    void missingOrDamagedHelpFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = QDir::current().filePath(QStringLiteral("Damaged.qch"));
        // Each row uses the same path, so what an earlier row wrote must go before this one
        // starts.
        QFile::remove(path);
        if (!bytes.isNull())
            TestEnv::writeFile(path, bytes);
        ModalDriver answers({QStringLiteral("cmdOk")});
        QVERIFY(!ShowHelp(mdi.get(), frmHelp::Contents, path));
        // The message is modal, so it has been answered by the time ShowHelp returns.
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - Help"));
        QVERIFY2(answers.seen().first().text.startsWith(message), qPrintable(answers.seen().first().text));
        QVERIFY(answers.seen().first().text.contains(path));
        QVERIFY(!helpWindow());
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstHelp)
#include "tst_help.moc"
