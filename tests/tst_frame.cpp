/*
 * Checks the main window and what hangs on it: start-up, menus, keys, toolbars, status bar,
 * translations, files from the command line or a drop, closing, window layouts, placement and the
 * ruler. A test typically brings the program up with start(), drives it through commands, actions
 * or simulated input, and compares the visible state, the files and the stored settings. Answers
 * to message boxes and file dialogs must be queued before the command that opens them, because it
 * waits for them. Edited documents need an answer, or bChanged cleared, before they are closed.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "Ruler.h"
#include "StatusBar.h"
#include "Translations.h"
#include "WindowPlacement.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmFScreen.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modDocument.h"
#include "MenuHelp.h"
#include "modGeneral.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QAccessible>
#include <QClipboard>
#include <QAction>
#include <QSignalSpy>
#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <map>

using modRegistry::Root;

namespace {

double luminance(QRgb c)
{
    // Weights the channels by how bright the eye sees them and scales the sum to 0 for black and 1
    // for white; pure green gives 0.7152. The channel bytes are used as they are, without undoing
    // gamma, which is enough to tell light from dark.
    return (0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c)) / 255.0;
}

// A dark palette as dark desktop themes give one.

// How many pixels of the widget stand out from its background (the colour of its bottom right corner) by
// at least half the range of luminance, and how many are near white.
struct Contrast
{
    QRgb background = 0;
    int standingOut = 0;
    int nearWhite = 0;
    // The total, against which nearWhite can be judged as a share of the picture.
    int pixels = 0;
};

Contrast contrastOf(QWidget *w)
{
    // grab() renders the widget itself, so other windows lying over it do not matter. The fixed
    // format gives pixel() plain red, green and blue values.
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Contrast c;
    // One pixel in from the bottom right corner, which is taken to be free of text. The widget
    // must be at least two pixels wide and high.
    c.background = image.pixel(image.width() - 2, image.height() - 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ++c.pixels;
            // The comparison adds 0 or 1. Because the absolute difference is taken, light glyphs
            // count on a dark background and dark glyphs on a light one.
            c.standingOut += std::abs(luminance(p) - luminance(c.background)) >= 0.5;
            c.nearWhite += qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240;
        }
    return c;
}

} // namespace

namespace {

// Counts the command state's refreshes: each one sets Cut by the selection, and the counter sets it the
// other way again at once, so that the next refresh changes it too.
class RefreshCounter : public QObject
{
public:
    // Turns changes of the probe's enabled state into a count. setEnabled() emits changed() only
    // if the value differs, so reset() leaves the probe at the wrong value, and the next refresh
    // is noticed when it corrects it. This holds while the selection stays empty, or stays
    // non-empty, between refreshes: if that switched, the refresh would write the value already
    // there and go uncounted.
    explicit RefreshCounter(QAction *probe) : m_probe(probe)
    {
        connect(probe, &QAction::changed, this, [this] {
            if (m_resetting)
                return;
            ++count;
            reset();
        });
        // Arms the counter for the first refresh, which might otherwise find the right value in
        // place and emit nothing.
        reset();
    }

    int count = 0;

private:
    void reset()
    {
        m_resetting = true;
        // setEnabled() calls the connected lambda before it returns. m_resetting makes the lambda
        // ignore that call, which would otherwise be counted and lead into reset() again without
        // end.
        m_probe->setEnabled(!m_probe->isEnabled());
        m_resetting = false;
    }

    QAction *m_probe;
    bool m_resetting = false;
};

} // namespace

// There is no init() here: the tests call start() themselves, since some pass it a command line,
// install a translation first or need no main window.
class TstFrame : public QObject, public EditorFixture
{
    Q_OBJECT

private:


private Q_SLOTS:
    void cleanup()
    {
        stop();
        // The translators a test installed (the application owns them).
        for (QTranslator *t : qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Each translator is taken out of the application before it is deleted, so the next
            // test begins with the source texts again. findChildren() returned a list of its own,
            // which allows the deletion inside the loop.
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    void startupShowsTheFourStepsInOrder()
    {
        QStringList shown;
        QList<int> documentsAtStep;
        // The test makes its own splash screen instead of calling start(), because it must be
        // connected to statusShown before Startup() runs.
        frmSplash splash;
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 1.0.30"));
        QCOMPARE(splash.lblStatus->text(), QStringLiteral("Getting settings from registry..."));
        connect(&splash, &frmSplash::statusShown, this, [&](const QString &text) {
            // The label shows the step's name before the step runs.
            QCOMPARE(splash.lblStatus->text(), text);
            shown << text;
            // -1 stands for no main window yet. The expected {-1, 1, 1, 1} says that the window
            // and Document 1 come into being between the first and the second announcement.
            documentsAtStep << (mdi ? int(mdi->documents().size()) : -1);
        });
        splash.Startup(mdi, QString());
        QCOMPARE(shown, (QStringList{QStringLiteral("Loading Fonts..."), QStringLiteral("Loading Recent Files..."),
                                     QStringLiteral("Setting all menus and buttons..."),
                                     QStringLiteral("Getting settings from registry...")}));
        // The main window is created during the first step, after its name is shown.
        QCOMPARE(documentsAtStep, (QList<int>{-1, 1, 1, 1}));
        QVERIFY(!splash.isVisible());
        QVERIFY(mdi->isVisible());
        QCOMPARE(captions(), QStringList{QStringLiteral("Document 1")});
        QCOMPARE(mdi->documentCounter, 1);
        QCOMPARE(mdi->activeDocument()->caption(), QStringLiteral("Document 1"));
        // Document 1's activation enabled the document commands after the load sequence disabled them.
        QVERIFY(mdi->action("mnuFileSave")->isEnabled());
        QVERIFY(mdi->button("tbrFormat", "Bold")->isEnabled());
        QVERIFY(!mdi->action("mnuSearchFindNext")->isEnabled());
        QVERIFY(!mdi->action("mnuEditRedo")->isEnabled());
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("Tahoma"));
        QCOMPARE(mdi->cboFontSize->currentText(), QStringLiteral("9"));
        // The load sequence created the three keys.
        for (const char *key : {"MRUList", "View", "Settings"}) {
            const QString path = QStringLiteral("Software\\Quillora\\") + QLatin1String(key);
            modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, path, QStringLiteral("probe"), QStringLiteral("x"));
            // The default of the read is empty, so a write that did not land shows as a difference
            // from "x".
            QCOMPARE(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, path, QStringLiteral("probe"), QString()),
                     QStringLiteral("x"));
        }
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // Name, caption and shortcut; an empty third field means that the item has no shortcut.
        // The shortcuts are in Qt's portable form and are parsed as such, which keeps the
        // comparison independent of the system's language.
        const char *rows[][3] = {
            {"mnuFileNew", "&New", "Ctrl+N"}, {"mnuFileOpen", "&Open...", "Ctrl+O"},
            {"mnuFileClose", "&Close", ""}, {"mnuFileCloseAll", "Clos&e All", ""},
            {"mnuFileSave", "&Save", "Ctrl+S"}, {"mnuFileSaveAs", "Save &As...", "F12"},
            {"mnuFileSaveAll", "Save A&ll", "Ctrl+Shift+F12"},
            {"mnuFileSaveSelectionAs", "Sa&ve Selection As...", ""}, {"mnuFileRevert", "Revert to Save&d", ""},
            {"mnuFileManageFiles", "Mana&ge Files...", "F4"}, {"mnuFilePrintConfig", "Print Configura&tion", ""},
            {"mnuFilePageSetup", "Page Set&up...", ""}, {"mnuFilePrintSetup", "Print Se&tup...", ""},
            {"mnuFilePrint", "&Print", "Ctrl+P"}, {"mnuFileRecent", "Recent F&iles", ""},
            {"mnuFileMRUTemp", "--Recent Files--", ""}, {"mnuFileExit", "E&xit", ""},
            {"mnuEditUndo", "&Undo", "Ctrl+Z"}, {"mnuEditRedo", "&Redo", "Ctrl+Y"}, {"mnuEditCut", "Cu&t", "Ctrl+X"},
            {"mnuEditCopy", "&Copy", "Ctrl+C"}, {"mnuEditPaste", "&Paste", "Ctrl+V"},
            {"mnuEditDelete", "&Delete", "Del"}, {"mnuEditSelectAll", "&Select All", "Ctrl+A"},
            {"mnuEditMarkClean", "Mar&k Clean", ""}, {"mnuSearchFind", "&Find...", "Ctrl+F"},
            {"mnuSearchFindNext", "Find &Next", "F3"}, {"mnuSearchReplace", "&Replace...", "Ctrl+R"},
            {"mnuSearchGoTo", "&Go To...", "Ctrl+G"}, {"mnuViewStatusBar", "&Status Bar", ""},
            {"mnuViewRuler", "&Ruler", ""}, {"mnuViewFileTree", "Fi&le Tree View", ""},
            {"mnuViewFullScreen", "&Full Screen", "F11"}, {"mnuViewToolbars", "T&oolbars", ""},
            {"mnuViewToolbarStandard", "&Standard", ""}, {"mnuViewToolbarFile", "&File", ""},
            {"mnuViewToolbarEdit", "&Edit", ""}, {"mnuViewToolbarFormat", "Fo&rmat", ""},
            {"mnuViewToolbarFont", "F&ont", ""}, {"mnuViewToolbarWindow", "&Window", ""},
            {"mnuViewStayonTop", "Stay on &Top", ""}, {"mnuViewMode0", "&No Wrap", ""},
            {"mnuViewMode1", "&Word Wrap", ""}, {"mnuViewMode2", "WY&SIWYG", ""},
            {"mnuViewDocumentProperties", "Document P&roperties", "Shift+F3"},
            {"mnuInsertTimeDate", "Time and &Date...", "Ctrl+D"}, {"mnuInsertPicture", "&Picture...", "Shift+Ins"},
            {"mnuInsertTextFile", "&Text File...", ""}, {"mnuInsertPathandFile", "Path and &File", ""},
            {"mnuInsertSymbols", "&Symbols...", "Ctrl+U"}, {"mnuFormatFont", "&Font...", "Ctrl+T"},
            {"mnuFormatBullet", "&Bullet", "Ctrl+B"}, {"mnuFormatUpper", "To &Upper Case", "Ctrl+F5"},
            {"mnuFormatLower", "To &Lower Case", "Shift+F5"}, {"mnuFormatScript", "&Script", ""},
            {"mnuFormatScriptNoScript", "&No Scripting", ""}, {"mnuFormatScriptSuperScript", "&SuperScript", ""},
            {"mnuFormatScriptSubScript", "S&ubScript", ""}, {"mnuFormatIndent", "Increase &Indent", "Ctrl+F1"},
            {"mnuFormatOutdent", "&Reduce Indent", "Shift+F1"}, {"mnuToolsOptions", "&Options...", ""},
            {"mnuWindowNewWindow", "&New Window", ""}, {"mnuWindowCascade", "&Cascade", ""},
            {"mnuWindowTileHorizontal", "Tile &Horizontal", ""}, {"mnuWindowTileVertical", "Tile &Vertical", ""},
            {"mnuWindowArrangeIcons", "&Arrange Icons", ""}, {"mnuWindowMinimizeAll", "&Minimize All", ""},
            {"mnuWindowRestoreAll", "&Restore All", ""}, {"mnuHelpContents", "&Contents", "F1"},
            {"mnuHelpIndex", "&Index", ""}, {"mnuHelpSearch", "&Search", ""},
            {"mnuHelpTipoftheDay", "Tip of the &Day", ""}, {"mnuHelpAbout", "&About Quillora...", ""},
            {"mnuPopUndo", "&Undo", ""}, {"mnuPopCut", "Cu&t", ""}, {"mnuPopCopy", "&Copy", ""},
            {"mnuPopPaste", "&Paste", ""}, {"mnuPopDelete", "&Delete", ""}, {"mnuPopSelectAll", "&Select All", ""},
            {"mnuPopCase", "C&hange Case", ""}, {"mnuPopCaseUpper", "&Upper Case", ""},
            {"mnuPopCaseLower", "&Lower Case", ""},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                                  << QString::fromLatin1(row[2]);
    }

    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        if (!mdi)
            start();
        QAction *a = mdi->action(name.toLatin1().constData());
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), QKeySequence(shortcut, QKeySequence::PortableText));
    }

    // The keys people's fingers know run their commands from the document, and leave its text alone.
    void secondaryKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The effect chooses both the preparation and the check in secondaryKeys(). A name other
        // than italic, close and save as falls to the last branch, which expects the main window
        // to go.
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+I italic") << int(Qt::Key_I) << int(Qt::ControlModifier) << "italic";
        QTest::newRow("Ctrl+W closes the document") << int(Qt::Key_W) << int(Qt::ControlModifier) << "close";
        QTest::newRow("Ctrl+Shift+S saves as") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                               << "save as";
        QTest::newRow("Ctrl+Q exits") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "exit";
    }

    void secondaryKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        start();
        frmDocument *doc = mdi->activeDocument();
        RichTextBox *rtf = doc->rtfText;
        rtf->setText(QStringLiteral("some words"));
        // Selects "words": "some " takes the offsets 0 to 4.
        rtf->setSelStart(5);
        rtf->setSelLength(5);
        // Marked unchanged, so that Ctrl+W and Ctrl+Q close without the question about saving, for
        // which no answer is set up here.
        doc->bChanged = false;
        const QString path = absent(QStringLiteral("saved as.txt"));
        // The file dialog takes its answer from a queue, which must be filled before the key runs
        // the command. That the queue is empty afterwards shows that the dialog was really asked.
        if (effect == QLatin1String("save as")) {
            qlCmDlg::Answer chosen;
            chosen.accepted = true;
            chosen.files = {path};
            qlCmDlg::queueAnswer(chosen);
        }
        QApplication::setActiveWindow(mdi.get());
        rtf->setFocus();
        QTest::keyClick(rtf, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (effect == QLatin1String("italic")) {
            QCOMPARE(rtf->SelItalic(), std::optional<bool>(true));
            QVERIFY(mdi->button("tbrFormat", "Italic")->isChecked());
            QCOMPARE(rtf->Text(), QStringLiteral("some words"));
            // Again: back to upright.
            QTest::keyClick(rtf, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(rtf->SelItalic(), std::optional<bool>(false));
        } else if (effect == QLatin1String("close")) {
            QTRY_VERIFY(mdi->documents().isEmpty());
        } else if (effect == QLatin1String("save as")) {
            QCOMPARE(qlCmDlg::queuedAnswers(), 0);
            QCOMPARE(doc->caption(), path);
            QCOMPARE(TestEnv::readFile(path), QByteArray("some words"));
        } else {
            QTRY_VERIFY(!mdi->isVisible());
        }
    }

    // A second key is no key of a menu item or button, and the menus show the menu table's shortcut. Ctrl+W
    // is the client area's own Close of a document window.
    void secondaryKeysTakeNoOtherKey()
    {
        start();
        QAction *windowClose = nullptr;
        // The Close action sits in the document window's own system menu. It is recognised by its
        // key, since that is what the comparison below is about.
        for (QAction *a : mdi->activeDocument()->systemMenu()->actions())
            if (a->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+W"))))
                windowClose = a;
        QVERIFY(windowClose);
        // A null holder means that exactly one action must hold the key, without saying which.
        const std::pair<const char *, QAction *> keys[] = {{"Ctrl+Shift+S", mdi->action("mnuFileSaveAs")},
                                                           {"Ctrl+W", windowClose},
                                                           {"Ctrl+Q", nullptr},
                                                           {"Ctrl+I", nullptr}};
        for (const auto &[text, holder] : keys) {
            const QKeySequence key(QLatin1String(text), QKeySequence::PortableText);
            QList<QAction *> holders;
            // Looks through the whole tree under the main window. Two active holders of one key
            // would make the shortcut ambiguous, and Qt then triggers neither, so the number must
            // be exactly one.
            for (QAction *a : mdi->findChildren<QAction *>())
                if (a->shortcuts().contains(key))
                    holders << a;
            QVERIFY2(holders.size() == 1, text);
            if (holder)
                QCOMPARE(holders.first(), holder);
        }
        // shortcut() is the first entry of shortcuts() and the one a menu displays, so
        // Ctrl+Shift+S has to come after F12. Close and Exit must go on showing no key at all.
        QCOMPARE(mdi->action("mnuFileSaveAs")->shortcut(), QKeySequence(Qt::Key_F12));
        QVERIFY(mdi->action("mnuFileClose")->shortcut().isEmpty());
        QVERIFY(mdi->action("mnuFileExit")->shortcut().isEmpty());
    }

    void menuBarOrderAndMenus()
    {
        start();
        QStringList titles;
        for (QAction *a : mdi->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Search", "&View", "&Insert", "F&ormat", "&Tools",
                                      "&Window", "&Help"}));
        QCOMPARE(mdi->mnuPop->title(), QStringLiteral("Popup"));
        // The recent files placeholder is always disabled; the eight items are hidden until filled.
        QVERIFY(!mdi->action("mnuFileMRUTemp")->isEnabled());
        for (int i = 1; i <= 8; ++i)
            QVERIFY(!mdi->action(QStringLiteral("mnuFileMRUItem%1").arg(i).toLatin1().constData())->isVisible());
    }

    void toolbars_data()
    {
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("visible");
        // Keys in the order of the buttons, then whether the toolbar shows after start-up. A
        // toolbar hidden at first must still be complete.
        QTest::newRow("standard") << "tbrStandard"
                                  << QStringList{"New", "Open", "Save", "Print", "FullScreen", "WordWrap", "Cut",
                                                 "Copy", "Paste", "Undo", "Redo", "Outdent", "Indent", "Help"}
                                  << true;
        QTest::newRow("format") << "tbrFormat"
                                << QStringList{"Find", "Bold", "Italic", "Underline", "StrikeThru", "Left", "Center",
                                               "Right", "Bullet"}
                                << true;
        QTest::newRow("file") << "tbrFile"
                              << QStringList{"New", "Open", "Close", "Save", "SaveAll", "MenageFiles", "Print"} << false;
        QTest::newRow("edit") << "tbrEdit"
                              << QStringList{"Cut", "Copy", "Paste", "Undo", "Redo", "Outdent", "Indent"} << false;
        QTest::newRow("window") << "tbrWindow"
                                << QStringList{"THorizontally", "TVertically", "Cascade", "Minimize", "Restore", "Close"}
                                << false;
    }

    void toolbars()
    {
        QFETCH(QString, toolbar);
        QFETCH(QStringList, keys);
        QFETCH(bool, visible);
        start();
        auto *bar = mdi->findChild<QToolBar *>(toolbar);
        QVERIFY(bar);
        QCOMPARE(bar->isVisible(), visible);
        QStringList found;
        // data() holds the button's key. Separators are skipped, so the comparison covers order
        // and completeness but not the grouping.
        for (QAction *a : bar->actions())
            if (!a->isSeparator())
                found << a->data().toString();
        QCOMPARE(found, keys);
        for (QAction *a : bar->actions())
            QVERIFY2(!a->toolTip().isEmpty() && !a->icon().isNull(), qPrintable(a->data().toString()));
        QCOMPARE(mdi->button("tbrStandard", "Paste")->toolTip(), QStringLiteral("Insert Clipboard contents"));
        QCOMPARE(mdi->button("tbrFile", "MenageFiles")->toolTip(), QStringLiteral("Copy, delete or rename files"));
        QVERIFY(mdi->band(2)->isVisible());
        QVERIFY(mdi->cbrRuler->isVisible());
        QVERIFY(mdi->picFileBar->isVisible());
    }

    void toolbarIconsAreSharpAtScaleTwo()
    {
        // At twice the resolution every button draws a picture of its own size in device pixels, not its
        // normal picture blown up.
        start();
        for (QToolBar *bar : mdi->findChildren<QToolBar *>()) {
            for (QAction *a : bar->actions()) {
                if (a->isSeparator() || a->icon().isNull())
                    continue;
                const QSize size = bar->iconSize();
                // For an icon size of 16 this asks for 32 by 32 device pixels. QIcon may hand out
                // less than was asked for if it has no picture that large, which the size check
                // catches.
                const QPixmap sharp = a->icon().pixmap(size, 2.0);
                QVERIFY2(sharp.size() == size * 2 && sharp.devicePixelRatio() == 2.0,
                         qPrintable(bar->objectName() + QLatin1Char('/') + a->data().toString()));
                // The normal picture enlarged by the same factor, for comparison. Both images are
                // brought to one format before they are compared, so that a difference lies in the
                // pixels.
                const QImage blownUp = a->icon().pixmap(size, 1.0).toImage().scaled(size * 2, Qt::IgnoreAspectRatio,
                                                                                     Qt::SmoothTransformation);
                QVERIFY2(sharp.toImage().convertToFormat(blownUp.format()) != blownUp,
                         qPrintable(bar->objectName() + QLatin1Char('/') + a->data().toString()));
            }
        }
    }

    void followsADarkPalette()
    {
        // Document text, plain and from an RTF file with the automatic colour, reads light on dark; no part of
        // the main window paints a white of its own; a palette changed later is followed too.
        const QPalette original = QApplication::palette();
        // Set before start(), so that the windows are created under the dark palette. The change
        // while they are open comes at the end of the test.
        QApplication::setPalette(TestEnv::darkPalette());
        // The colour table begins with an empty entry, which is RTF's automatic colour; \cf1
        // switches to blue and \cf0 back to automatic. The automatic text has to take its colour
        // from the palette.
        const QString rtf = file(QStringLiteral("auto.rtf"), "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}"
                                                             "\\fs40 Automatic colour \\cf1 blue\\cf0  again\\par}");
        start(rtf);
        mdi->resize(900, 650);
        frmDocument *typed = modDocument::CreateNewDocument(*mdi);
        QTest::keyClicks(typed->rtfText, QStringLiteral("Typed into a dark window"));
        for (frmDocument *d : mdi->documents()) {
            // A normal window of fixed size gives both documents a comparable picture, with room
            // for the text and an empty corner.
            d->showNormal();
            d->resize(500, 200);
            const Contrast c = contrastOf(d->rtfText->viewport());
            QCOMPARE(QColor(c.background), TestEnv::darkPalette().color(QPalette::Base));
            // Readable text means enough pixels far from the background; black text on the dark
            // base would leave next to none. The check after it counts the glyphs' own pixels too,
            // so the text may not be near white either.
            QVERIFY2(c.standingOut > 40, qPrintable(d->caption()));
            QCOMPARE(c.nearWhite, 0);
        }
        QCOMPARE(mdi->mdiArea()->background().color(), TestEnv::darkPalette().color(QPalette::Dark));
        for (QWidget *part : {static_cast<QWidget *>(mdi->SB), static_cast<QWidget *>(mdi->picRuler), static_cast<QWidget *>(mdi->tvwFolders),
                              static_cast<QWidget *>(mdi->File1)}) {
            const Contrast c = contrastOf(part);
            // Near-white pixels must stay under 1 in 200: of 100000 pixels 499 pass and 500 fail.
            // Small light details are let through, a white area is not.
            QVERIFY2(c.nearWhite * 200 < c.pixels, qPrintable(part->objectName()));
        }

        // Putting the palette back has two uses: the open windows must follow the change, and the
        // palette belongs to the application, so later tests would otherwise run dark.
        QApplication::setPalette(original);
        QTRY_COMPARE(mdi->mdiArea()->background().color(), original.color(QPalette::Dark));
        QCOMPARE(QColor(contrastOf(typed->rtfText->viewport()).background), original.color(QPalette::Base));
    }

    // Every button of every toolbar, clicked as a user clicks it, does what its command does. Each case starts
    // from one titled, changed document holding "alpha beta" with "alpha" selected.
    void toolbarButtonsAct_data()
    {
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("effect");
        // Commands that sit on more than one toolbar share an effect, so their buttons are held to
        // the same check. An effect must be a key of the map in toolbarButtonsAct().
        const struct
        {
            const char *toolbar;
            const char *key;
            const char *effect;
        } rows[] = {
            {"tbrStandard", "New", "new document"},      {"tbrStandard", "Open", "open"},
            {"tbrStandard", "Save", "save"},             {"tbrStandard", "Print", "print"},
            {"tbrStandard", "FullScreen", "full screen"}, {"tbrStandard", "WordWrap", "word wrap"},
            {"tbrStandard", "Cut", "cut"},               {"tbrStandard", "Copy", "copy"},
            {"tbrStandard", "Paste", "paste"},           {"tbrStandard", "Undo", "undo"},
            {"tbrStandard", "Redo", "never enabled"},    {"tbrStandard", "Outdent", "outdent"},
            {"tbrStandard", "Indent", "indent"},         {"tbrStandard", "Help", "help"},
            {"tbrFormat", "Find", "find"},               {"tbrFormat", "Bold", "bold"},
            {"tbrFormat", "Italic", "italic"},           {"tbrFormat", "Underline", "underline"},
            {"tbrFormat", "StrikeThru", "strike through"}, {"tbrFormat", "Left", "align left"},
            {"tbrFormat", "Center", "align center"},     {"tbrFormat", "Right", "align right"},
            {"tbrFormat", "Bullet", "bullet"},
            {"tbrFile", "New", "new document"},          {"tbrFile", "Open", "open"},
            {"tbrFile", "Close", "close"},               {"tbrFile", "Save", "save"},
            {"tbrFile", "SaveAll", "save all"},          {"tbrFile", "MenageFiles", "manage files"},
            {"tbrFile", "Print", "print"},
            {"tbrEdit", "Cut", "cut"},                   {"tbrEdit", "Copy", "copy"},
            {"tbrEdit", "Paste", "paste"},               {"tbrEdit", "Undo", "undo"},
            {"tbrEdit", "Redo", "never enabled"},        {"tbrEdit", "Outdent", "outdent"},
            {"tbrEdit", "Indent", "indent"},
            {"tbrWindow", "THorizontally", "tile horizontally"}, {"tbrWindow", "TVertically", "tile vertically"},
            {"tbrWindow", "Cascade", "cascade"},         {"tbrWindow", "Minimize", "minimize all"},
            {"tbrWindow", "Restore", "restore all"},     {"tbrWindow", "Close", "close"},
        };
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.toolbar, row.key) << row.toolbar << row.key << row.effect;
    }

    void toolbarButtonsAct()
    {
        QFETCH(QString, toolbar);
        QFETCH(QString, key);
        QFETCH(QString, effect);
        start();
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        const QString path = absent(QStringLiteral("button.txt"));
        const QString second = absent(QStringLiteral("second.txt"));
        const QString other = file(QStringLiteral("other.txt"), "other text");
        const QString pdf = absent(QStringLiteral("button.pdf"));
        frmDocument *first = doc();
        RichTextBox *rtf = first->rtfText;
        rtf->setText(QStringLiteral("alpha beta"));
        // With a path as caption the document counts as titled, so Save writes to button.txt
        // without asking for a name.
        first->setCaption(path);
        first->bChanged = true;
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("on the clipboard"));
        // The command makes the new document active, so text() and doc() in the next two lines
        // mean the new one and no longer first.
        auto newDocument = [this](const QString &caption, const QString &content) {
            mdi->action("mnuFileNew")->trigger();
            text()->setText(content);
            doc()->setCaption(caption);
        };
        auto windows = [this] {
            QList<QRect> list;
            for (frmDocument *d : mdi->documents())
                list << d->geometry();
            return list;
        };
        // button and tool are declared before the map because its lambdas capture them by
        // reference. They get their values later: button just before the click, tool in
        // toolWindow().
        QToolButton *button = nullptr;
        QWidget *tool = nullptr;
        // Finds a visible top-level window by object name and keeps it in tool, so that the end of
        // the test can close it.
        auto toolWindow = [&tool](const char *name) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name) && w->isVisible())
                    tool = w;
            return tool != nullptr;
        };

        // What each effect needs besides the common document, and what shows that it happened.
        struct Effect
        {
            // Either function may be empty. Without prepare the common document is enough; without
            // check the button is expected to be disabled and is not clicked.
            std::function<void()> prepare;
            std::function<void()> check;
        };
        const std::map<QString, Effect> effects{
            {"new document", {{}, [&] { QCOMPARE(mdi->documents().size(), 2); QVERIFY(doc()->isUntitled()); }}},
            {"open",
             {[&] { qlCmDlg::queueAnswer({true, {other}, std::nullopt, 0, QString(), QString()}); },
              [&] { QCOMPARE(doc()->caption(), other); QCOMPARE(text()->Text(), QStringLiteral("other text")); }}},
            {"save",
             {{}, [&] { QCOMPARE(TestEnv::readFile(path), QByteArray("alpha beta")); QVERIFY(!first->bChanged); }}},
            {"save all",
             {[&] { newDocument(second, QStringLiteral("second")); },
              [&] {
                  QCOMPARE(TestEnv::readFile(path), QByteArray("alpha beta"));
                  QCOMPARE(TestEnv::readFile(second), QByteArray("second"));
                  // Save All is expected to close the documents as well, once both files are
                  // written.
                  QTRY_VERIFY(mdi->documents().isEmpty());
              }}},
            {"close", {[&] { first->bChanged = false; }, [&] { QTRY_VERIFY(mdi->documents().isEmpty()); }}},
            {"print",
             {[&] {
                  // Print Setup takes the queued answer, whose last field is the PDF path. The
                  // click on Print then writes to that file, and no further answer is needed.
                  qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
                  mdi->action("mnuFilePrintSetup")->trigger();
              },
              [&] { QTRY_VERIFY(QFileInfo(pdf).size() > 0); }}},
            {"full screen",
             {{}, [&] {
                  frmFScreen *fs = nullptr;
                  // The assignment is repeated each time QTRY_VERIFY tries the condition, so fs
                  // holds the window from the attempt that succeeded.
                  QTRY_VERIFY((fs = mdi->findChild<frmFScreen *>()) && fs->isVisible());
                  QCOMPARE(fs->FSRTB->Text(), QStringLiteral("alpha beta"));
                  fs->Leave();
                  QTRY_VERIFY(!mdi->findChild<frmFScreen *>());
              }}},
            // Its pressed look says whether the document wraps, whatever the View menu says.
            {"word wrap",
             {[&] { mdi->action("mnuViewMode0")->trigger(); },
              [&] {
                  // The preparation switched wrapping off, so the click just made must have
                  // switched it on. A second click goes back, and the button and the wrap mode
                  // have to agree both times.
                  QVERIFY(button->isChecked());
                  QCOMPARE(rtf->lineWrapMode(), QTextEdit::WidgetWidth);
                  QTest::mouseClick(button, Qt::LeftButton);
                  QVERIFY(!button->isChecked());
                  QCOMPARE(rtf->lineWrapMode(), QTextEdit::NoWrap);
              }}},
            {"cut",
             {{}, [&] { QCOMPARE(rtf->Text(), QStringLiteral(" beta")); QCOMPARE(clipboard->text(), QStringLiteral("alpha")); }}},
            {"copy",
             {{}, [&] {
                  QCOMPARE(rtf->Text(), QStringLiteral("alpha beta"));
                  QCOMPARE(clipboard->text(), QStringLiteral("alpha"));
              }}},
            {"paste", {{}, [&] { QCOMPARE(rtf->Text(), QStringLiteral("on the clipboard beta")); }}},
            {"undo",
             {[&] {
                  // Types a "!" at the end, offset 10, so that there is a step for Undo to take
                  // back.
                  rtf->setSelStart(10);
                  QTest::keyClicks(rtf, QStringLiteral("!"));
                  QCOMPARE(rtf->Text(), QStringLiteral("alpha beta!"));
              },
              [&] { QCOMPARE(rtf->Text(), QStringLiteral("alpha beta")); }}},
            {"never enabled", {}},
            {"indent", {{}, [&] { QCOMPARE(rtf->SelIndent(), std::optional<int>(737)); }}},
            {"outdent", {[&] { rtf->setSelIndent(737); }, [&] { QCOMPARE(rtf->SelIndent(), std::optional<int>(0)); }}},
            {"help", {{}, [&] { QTRY_VERIFY(toolWindow("frmHelp")); }}},
            {"find", {{}, [&] { QTRY_VERIFY(toolWindow("frmFind")); }}},
            {"manage files", {{}, [&] { QTRY_VERIFY(toolWindow("frmManageFiles")); }}},
            {"bold", {{}, [&] { QCOMPARE(rtf->SelBold(), std::optional<bool>(true)); }}},
            {"italic", {{}, [&] { QCOMPARE(rtf->SelItalic(), std::optional<bool>(true)); }}},
            {"underline", {{}, [&] { QCOMPARE(rtf->SelUnderline(), std::optional<bool>(true)); }}},
            {"strike through", {{}, [&] { QCOMPARE(rtf->SelStrikeThru(), std::optional<bool>(true)); }}},
            {"align left",
             {[&] { rtf->setSelAlignment(RichTextBox::AlignRight); },
              [&] { QCOMPARE(rtf->SelAlignment(), std::optional<int>(RichTextBox::AlignLeft)); }}},
            {"align center", {{}, [&] { QCOMPARE(rtf->SelAlignment(), std::optional<int>(RichTextBox::AlignCenter)); }}},
            {"align right", {{}, [&] { QCOMPARE(rtf->SelAlignment(), std::optional<int>(RichTextBox::AlignRight)); }}},
            {"bullet", {{}, [&] { QCOMPARE(rtf->SelBullet(), std::optional<bool>(true)); }}},
            {"tile horizontally",
             {[&] { newDocument(second, QString()); },
              [&] {
                  const QList<QRect> w = windows();
                  // Equal widths that fill the area, together with no overlap, mean that the
                  // windows lie one above the other. The vertical case below does the same with
                  // heights.
                  QCOMPARE(w.at(0).width(), w.at(1).width());
                  QCOMPARE(w.at(0).width(), mdi->mdiArea()->viewport()->width());
                  QVERIFY(!w.at(0).intersects(w.at(1)));
              }}},
            {"tile vertically",
             {[&] { newDocument(second, QString()); },
              [&] {
                  const QList<QRect> w = windows();
                  QCOMPARE(w.at(0).height(), w.at(1).height());
                  QCOMPARE(w.at(0).height(), mdi->mdiArea()->viewport()->height());
                  QVERIFY(!w.at(0).intersects(w.at(1)));
              }}},
            {"cascade",
             {[&] {
                  newDocument(second, QString());
                  // Tiling first puts the windows side by side, so the overlap checked later must
                  // come from the cascade.
                  mdi->action("mnuWindowTileVertical")->trigger();
              },
              [&] {
                  const QList<QRect> w = windows();
                  QVERIFY(w.at(0).intersects(w.at(1)));
                  QCOMPARE(w.at(0).size(), w.at(1).size());
                  QVERIFY(w.at(0).x() != w.at(1).x() && w.at(0).y() != w.at(1).y());
              }}},
            {"minimize all",
             {[&] { newDocument(second, QString()); },
              [&] {
                  for (frmDocument *d : mdi->documents())
                      QVERIFY(d->isMinimized());
              }}},
            {"restore all",
             {[&] {
                  newDocument(second, QString());
                  mdi->action("mnuWindowMinimizeAll")->trigger();
                  QVERIFY(first->isMinimized());
              },
              [&] {
                  for (frmDocument *d : mdi->documents())
                      QVERIFY(!d->isMinimized());
              }}},
        };
        const auto it = effects.find(effect);
        // Catches a row whose effect is missing from the map; going on would read through end().
        QVERIFY2(it != effects.end(), qPrintable(effect));
        if (it->second.prepare)
            it->second.prepare();
        // A comparison that fails inside prepare leaves just that lambda, so the failure has to be
        // asked for here to stop the test.
        if (QTest::currentTestFailed())
            return;
        // The selection, after everything else, so the command state is refreshed for it.
        mdi->mdiArea()->setActiveSubWindow(first);
        rtf->setSelStart(0);
        rtf->setSelLength(5);

        auto *bar = mdi->findChild<QToolBar *>(toolbar);
        QVERIFY(bar);
        // A hidden toolbar is shown through its View menu item. mid(3) cuts off "tbr", so tbrFile
        // leads to mnuViewToolbarFile.
        if (!bar->isVisible())
            mdi->action(QStringLiteral("mnuViewToolbar%1").arg(toolbar.mid(3)).toLatin1().constData())->trigger();
        button = qobject_cast<QToolButton *>(bar->widgetForAction(mdi->button(toolbar.toLatin1().constData(),
                                                                                    key.toLatin1().constData())));
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        if (!it->second.check) {
            QVERIFY(!button->isEnabled());
            return;
        }
        // A click on a disabled button would be lost without a sign, so its state is checked
        // first.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        it->second.check();
        if (tool)
            tool->close();
    }

    void statusBarPanelsFollowTheCaret()
    {
        start();
        StatusBar *sb = mdi->SB;
        QCOMPARE(sb->panelText(1), QStringLiteral("For Help, press F1"));
        QCOMPARE(sb->panelText(2), QStringLiteral("Line #:"));
        QCOMPARE(sb->panelText(4), QStringLiteral("Total lines:"));
        QCOMPARE(sb->panelText(6), QStringLiteral("NUM"));
        QCOMPARE(sb->panelText(7), QStringLiteral("CAPS"));
        QCOMPARE(sb->panelText(8), QStringLiteral("INS"));
        QCOMPARE(sb->panelText(3), QStringLiteral("1"));
        QCOMPARE(sb->panelText(5), QStringLiteral("1"));
        QVERIFY(!sb->panelText(9).isEmpty());
        // Panels are numbered from 1. The first one, which holds the help line, must be wider than
        // each of the eight others.
        for (int i = 2; i <= 9; ++i)
            QVERIFY(sb->panel(1)->width() > sb->panel(i)->width());

        RichTextBox *rtf = mdi->activeDocument()->rtfText;
        rtf->SetTargetDevice(nullptr, 1);
        QString text;
        // 1234 lines with a break, followed by "last", make 1235 lines.
        for (int i = 0; i < 1234; ++i)
            text += QStringLiteral("line\r\n");
        rtf->setText(text + QStringLiteral("last"));
        rtf->setFocus();
        // LineIndex() counts lines from 0, so 1000 is the 1001st line, and that is the number the
        // panel must show.
        rtf->setSelStart(rtf->LineIndex(1000));
        QCOMPARE(sb->panelText(3), QLocale::system().toString(1001));
        QCOMPARE(sb->panelText(5), QLocale::system().toString(1235));
        // With a group separator "1,235" has five characters. A locale without one gives four, and
        // the second half of the condition lets that pass.
        QVERIFY(sb->panelText(5).size() > 4 || QLocale::system().groupSeparator().isEmpty());

        // The Insert key switches the document to overwrite, and the INS panel follows.
        QVERIFY(sb->indicatorOn(8));
        QTest::keyClick(rtf, Qt::Key_Insert);
        QVERIFY(rtf->overwriteMode());
        QVERIFY(!sb->indicatorOn(8));
        QTest::keyClick(rtf, Qt::Key_Insert);
        QVERIFY(sb->indicatorOn(8));
    }

    // A typed key both edits and moves the caret; the status and the command state are refreshed once.
    void oneRefreshPerKey()
    {
        start();
        frmDocument *doc = mdi->activeDocument();
        doc->rtfText->setFocus();
        // The first key also marks the document changed, which the command state shows: a second refresh.
        QTest::keyClick(doc->rtfText, Qt::Key_Z);
        // Created after the first key, so the extra refresh for the modified flag is not in its
        // count.
        QSignalSpy lines(doc, &frmDocument::lineNumberChanged);
        QTest::keyClicks(doc->rtfText, QStringLiteral("abc"));
        QCOMPARE(lines.count(), 3);
        QTest::keyClick(doc->rtfText, Qt::Key_Return);
        QCOMPARE(lines.count(), 4);
        QCOMPARE(lines.last().first().toString(), QStringLiteral("2"));
        // A caret move alone is one refresh too.
        QTest::keyClick(doc->rtfText, Qt::Key_Up);
        QCOMPARE(lines.count(), 5);
        QCOMPARE(mdi->SB->panelText(3), QStringLiteral("1"));
    }

    // A click refreshes once, whether it moves the caret or not.
    void oneRefreshPerClick()
    {
        start();
        RichTextBox *rtf = mdi->activeDocument()->rtfText;
        rtf->setText(QStringLiteral("one two three"));
        rtf->setSelStart(0);
        QTextCursor atEnd(rtf->document());
        atEnd.movePosition(QTextCursor::End);
        // The middle of the caret's rectangle behind the last character. It is in the viewport's
        // coordinates, so the click has to go to the viewport too.
        const QPoint end = rtf->cursorRect(atEnd).center();
        // Made after the text and the caret are set, so that those steps are not counted. Nothing
        // is selected from here to the end, which the counter needs.
        RefreshCounter refreshes(mdi->action("mnuEditCut"));
        QTest::mouseClick(rtf->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(rtf->SelStart(), 13);
        QCOMPARE(refreshes.count, 1);
        // The same spot again: the caret stays at 13, but the click still refreshes once, hence 2.
        QTest::mouseClick(rtf->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(rtf->SelStart(), 13);
        QCOMPARE(refreshes.count, 2);
        // Keys count the same way.
        QTest::keyClick(rtf, Qt::Key_Left);
        QCOMPARE(refreshes.count, 3);
    }

    // The modified flag is announced when it takes the other value, and the commands that follow it follow
    // at once, whoever writes it; a document behind the active one leaves them alone.
    void modifiedFlagIsAnnounced()
    {
        start();
        frmDocument *doc = mdi->activeDocument();
        // Gives the document a path as caption, as one that has been saved has, for the checks on
        // Revert to Saved below.
        doc->setCaption(QDir::current().absoluteFilePath(QStringLiteral("titled.txt")));
        QAction *markClean = mdi->action("mnuEditMarkClean");
        QAction *revert = mdi->action("mnuFileRevert");
        QSignalSpy announced(doc, &frmDocument::modifiedChanged);
        // Writing the value the flag already has is no change and is not announced.
        doc->bChanged = false;
        QCOMPARE(announced.count(), 0);
        doc->rtfText->setFocus();
        // Two keys but one announcement: the second key finds the flag already set.
        QTest::keyClicks(doc->rtfText, QStringLiteral("ab"));
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toBool(), true);
        QVERIFY(markClean->isEnabled() && revert->isEnabled());
        markClean->trigger();
        QCOMPARE(announced.count(), 2);
        QCOMPARE(announced.at(1).at(0).toBool(), false);
        QVERIFY(!doc->bChanged);
        QVERIFY(!markClean->isEnabled() && !revert->isEnabled());
        // bChanged does more than hold a value: assigning to it announces the change and updates
        // the commands, with no key or menu item involved.
        doc->bChanged = true;
        QCOMPARE(announced.count(), 3);
        QVERIFY(markClean->isEnabled() && revert->isEnabled());
        doc->bChanged = false;
        QVERIFY(!markClean->isEnabled() && !revert->isEnabled());

        mdi->action("mnuFileNew")->trigger();
        QTRY_VERIFY(mdi->activeDocument() && mdi->activeDocument() != doc);
        // doc now lies behind the new document. Its flag changes, but Mark Clean speaks for the
        // active document and stays off until that one is changed.
        doc->bChanged = true;
        QVERIFY(!markClean->isEnabled());
        mdi->activeDocument()->bChanged = true;
        QVERIFY(markClean->isEnabled());
    }

    // The translation for the locale's language is found in the folder, English wins over later languages,
    // and a language without one loads nothing.
    void translationForTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("loaded");
        // The first row finds a file in the folder; the other two must load nothing, English
        // because the source texts serve it and French because there is no file.
        QTest::newRow("translated language") << QStringLiteral("eo") << true;
        QTest::newRow("English") << QStringLiteral("en_US") << false;
        QTest::newRow("language without a translation") << QStringLiteral("fr_FR") << false;
    }

    void translationForTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, loaded);
        const QStringList files = Translations::Install(QLocale(locale), QStringLiteral(QUILLORA_TEST_TRANSLATIONS),
                                                        QStringLiteral(QUILLORA_TEST_TRANSLATIONS));
        // translate() returns the source text if no translator knows it, so a different result
        // means that a translation is in force.
        const bool translated = QCoreApplication::translate("frmMDI", "No open documents !")
            != QLatin1String("No open documents !");
        QCOMPARE(files.size(), loaded ? 1 : 0);
        QCOMPARE(translated, loaded);
    }

    // A translation loaded before the main window is made reaches the menus and toolbars (their tables),
    // the menu help lines, the message box and a dialog.
    void translationReachesTheWindows()
    {
        QCOMPARE(Translations::Install(QLocale(QStringLiteral("eo")), QStringLiteral(QUILLORA_TEST_TRANSLATIONS),
                                       QString()).size(), 1);
        start();
        QCOMPARE(mdi->menu("mnuFile")->title(), QStringLiteral("&Dosiero"));
        QCOMPARE(mdi->action("mnuFileNew")->text(), QStringLiteral("&Nova"));
        // The test translation gives the button's text and the menu's help line different endings,
        // (butono) and (menuo), so a text taken from the wrong table would show.
        QCOMPARE(mdi->button("tbrStandard", "New")->toolTip(), QStringLiteral("Krei novan dokumenton (butono)"));
        QCOMPARE(modMenuStatus::GetMenuHelp(mdi->action("mnuFileNew")->text()),
                 QStringLiteral("Krei novan dokumenton (menuo)"));

        mdi->action("mnuSearchGoTo")->trigger();
        QWidget *goTo = mdi->findChild<QWidget *>(QStringLiteral("frmGoTo"));
        QVERIFY(goTo);
        QCOMPARE(goTo->windowTitle(), QStringLiteral("Iri al..."));
        goTo->close();

        // Without a document the Save command brings the message box, whose text and OK caption
        // are read below.
        closeAllDocuments();
        QString text;
        QString okCaption;
        ModalDriver answers;
        answers.then([&](QWidget *box) {
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOk"));
            auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
            // A window without a visible cmdOk or without lblMsg is not the expected box: it is
            // refused with false and left alone.
            if (!ok || !ok->isVisible() || !label)
                return false;
            text = label->text();
            okCaption = ok->text();
            ok->click();
            return true;
        });
        mdi->runCommand(Cmd::FileSave);
        QTRY_VERIFY(answers.done());
        QCOMPARE(text, QStringLiteral("Neniu dokumento estas malfermita !"));
        QCOMPARE(okCaption, QStringLiteral("&Bone"));
    }

    // A screen reader reads each text panel as its current text and is told when it changes.
    void statusBarPanelsSpeakTheirText()
    {
        start();
        StatusBar *sb = mdi->SB;
        // The update handler is a plain function pointer, so its lambda cannot capture anything
        // and needs a static list. The list outlives the test and is therefore cleared before use.
        static QList<QObject *> nameChanged;
        nameChanged.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::NameChanged)
                nameChanged << event->object();
        });
        QAccessible::setActive(true);
        RichTextBox *rtf = mdi->activeDocument()->rtfText;
        rtf->setText(QStringLiteral("one\r\ntwo\r\nthree"));
        rtf->setFocus();
        rtf->setSelStart(rtf->LineIndex(2));
        mdi->SB->setPanelText(1, QStringLiteral("Save the active document"));
        // Taken out again as soon as the changes are made: the handler is global and would go on
        // collecting during later tests.
        QAccessible::installUpdateHandler(nullptr);
        for (int panel : {1, 3, 5, 9}) {
            // Asks for the name through the interface a screen reader uses; it must equal the text
            // that the panel displays.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(sb->panel(panel));
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), sb->panelText(panel));
        }
        QCOMPARE(sb->panelText(3), QStringLiteral("3"));
        // Events reach a handler only where the platform has an accessibility bridge (the end-to-end test
        // reads the panels over AT-SPI).
        if (QAccessible::isActive()) {
            QVERIFY(nameChanged.contains(sb->panel(1)));
            QVERIFY(nameChanged.contains(sb->panel(3)));
            QVERIFY(nameChanged.contains(sb->panel(5)));
        }
        // The panel displays the short INS but is read out as the whole word.
        QCOMPARE(QAccessible::queryAccessibleInterface(sb->panel(8))->text(QAccessible::Name), QStringLiteral("Insert"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("plain") << "plain name.txt" << false;
        QTest::newRow("quoted") << "quoted name.txt" << true;
    }

    void commandLine()
    {
        QFETCH(QString, argument);
        QFETCH(bool, quoted);
        const QString path = file(argument, "first\nsecond\n");
        const QString line = quoted ? QLatin1Char('"') + path + QLatin1Char('"') : path;
        // Whole argument text as one name: a path with a blank arrives as two arguments.
        QCOMPARE(modGeneral::commandLineText(QStringList{"quillora"} + line.split(QLatin1Char(' '))), line);
        start(line);
        QCOMPARE(captions(), QStringList{path});
        frmDocument *doc = mdi->activeDocument();
        // The file was written with bare \n breaks, and the text box gives them back as \r\n.
        // Loading is not an edit, so the document stays unchanged.
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("first\r\nsecond\r\n"));
        QVERIFY(!doc->bChanged);
        QCOMPARE(mdi->documentCounter, 1);
    }

    // Several files named on the command line each open, the first in Document 1; one that cannot be
    // read is reported and the rest still open.
    void commandLineWithSeveralFiles()
    {
        const QString a = file(QStringLiteral("a.txt"), "A");
        const QString b = file(QStringLiteral("b c.txt"), "B");
        const QString missing = absent(QStringLiteral("missing.txt"));
        const QString line = modGeneral::commandLineText({QStringLiteral("quillora"), a, missing, b});
        // The three arguments come back each in quotes, so that the blank in "b c.txt" is not
        // taken for a gap between two names.
        QCOMPARE(line, QLatin1Char('"') + a + QStringLiteral("\" \"") + missing + QStringLiteral("\" \"") + b
                           + QLatin1Char('"'));
        ModalDriver answers({QStringLiteral("cmdOk")});
        start(line);
        QTRY_VERIFY(answers.done());
        QVERIFY(answers.seen().first().text.contains(missing));
        // The missing file leaves its window behind, untitled as Document 2, and the file after it
        // gets a window of its own.
        QCOMPARE(captions(), (QStringList{a, QStringLiteral("Document 2"), b}));
        QCOMPARE(mdi->documents().constLast()->rtfText->Text(), QStringLiteral("B"));
    }

    void commandLineThatCannotBeReadIsReported()
    {
        const QString a = file(QStringLiteral("a.txt"), "A");
        const QString b = file(QStringLiteral("b.txt"), "B");
        ModalDriver answers({QStringLiteral("cmdOk")});
        // Two paths with a blank between them and no quotes are taken as one file name, which does
        // not exist: error 53. Neither file is opened, and Document 1 stays empty and untitled.
        start(a + QLatin1Char(' ') + b);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - ERROR"));
        QVERIFY(answers.seen().first().text.startsWith(QStringLiteral("There was a error in : frmMDI\\CommLineFile\nError # : 53\n")));
        QCOMPARE(captions(), QStringList{QStringLiteral("Document 1")});
        QCOMPARE(mdi->activeDocument()->rtfText->Text(), QString());
        const QByteArray log = TestEnv::readFile(ErrorLog::logPath());
        QVERIFY(log.contains("     Number = 53\r\n"));
        QVERIFY(log.contains("     Source = frmMDI\\CommLineFile\r\n"));
    }

    void droppedFilesOpenInOrder()
    {
        start();
        const QString a = file(QStringLiteral("one.txt"), "1");
        const QString b = QDir::current().filePath(QStringLiteral("missing.txt"));
        const QString c = file(QStringLiteral("three.txt"), "3");
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
        const QPoint at = mdi->mdiArea()->geometry().center();
        // In a real drag the drop comes after an accepted drag enter, so this event is sent and
        // checked first. Both events point to data without owning it, which is why the test
        // deletes it itself once the drop is done.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mdi.get(), &enter);
        QVERIFY(enter.isAccepted());
        ModalDriver answers({QStringLiteral("cmdOk")});
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mdi.get(), &drop);
        QTRY_VERIFY(answers.done());
        // The failing file's window stays open and untitled; the file after it still opens.
        QCOMPARE(captions(), (QStringList{"Document 1", a, "Document 3", c}));
        QCOMPARE(mdi->documents().at(3)->rtfText->Text(), QStringLiteral("3"));
        QVERIFY(!mdi->documents().at(3)->bChanged);
        delete data;

        // Text is not a file: refused during the drag.
        QMimeData textOnly;
        textOnly.setText(QStringLiteral("hello"));
        QDragEnterEvent refused(at, Qt::CopyAction, &textOnly, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mdi.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void closePrompt()
    {
        start();
        frmDocument *doc = mdi->activeDocument();
        QTest::keyClicks(doc->rtfText, QStringLiteral("abc"));
        QVERIFY(doc->bChanged);
        {
            // The braces end this driver's life before the next one is made, so that each question
            // meets its own answer.
            ModalDriver answers({QStringLiteral("cmdCancel")});
            // Cancel makes close() return false. The window, its text, its changed mark and the
            // enabled commands must all be as before.
            QVERIFY(!doc->close());
            QVERIFY(answers.done());
            QCOMPARE(answers.seen().first().text,
                     QStringLiteral("The File Document 1 is changed !\nDo you want to save changes ?"));
            QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
        }
        QCOMPARE(mdi->documents().size(), 1);
        QVERIFY(doc->bChanged);
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("abc"));
        QVERIFY(mdi->action("mnuFileSave")->isEnabled());
        {
            ModalDriver answers({QStringLiteral("cmdNo")});
            QVERIFY(doc->close());
            QVERIFY(answers.done());
        }
        QTRY_COMPARE(mdi->documents().size(), 0);
        // Closing the only document disables the document commands; New and Exit stay.
        QVERIFY(!mdi->action("mnuFileSave")->isEnabled());
        QVERIFY(!mdi->button("tbrFormat", "Bold")->isEnabled());
        QVERIFY(mdi->action("mnuFileNew")->isEnabled());
        QVERIFY(mdi->action("mnuFileExit")->isEnabled());
    }

    void closePromptYesSavesATitledDocument()
    {
        const QString path = file(QStringLiteral("saved.txt"), "old\r\n");
        start(path);
        frmDocument *doc = mdi->activeDocument();
        // The caret goes to the end so that "new" is added behind the old text. The document has
        // its path, so Yes saves without a file dialog.
        doc->rtfText->setSelStart(doc->rtfText->TextLength());
        QTest::keyClicks(doc->rtfText, QStringLiteral("new"));
        ModalDriver answers({QStringLiteral("cmdYes")});
        QVERIFY(doc->close());
        QCOMPARE(TestEnv::readFile(path), QByteArray("old\r\nnew"));
    }

    void shutdownStopsAtTheFirstCancel()
    {
        start();
        QTest::keyClicks(mdi->activeDocument()->rtfText, QStringLiteral("one"));
        mdi->runCommand(Cmd::FileNew);
        QTest::keyClicks(mdi->activeDocument()->rtfText, QStringLiteral("two"));
        ModalDriver answers({QStringLiteral("cmdCancel")});
        // Two changed documents are open, but a single answer is enough: the Cancel ends the
        // shutdown before the other one is asked about.
        QVERIFY(!mdi->close());
        QVERIFY(mdi->isVisible());
        QCOMPARE(mdi->documents().size(), 2);
        QCOMPARE(answers.seen().size(), 1);
    }

    // Close All asks about the window in front each time; a Cancel ends it; Yes saves before closing.
    void closeAllAsksInTheOrderTheWindowsAreSeen()
    {
        const QString path = file(QStringLiteral("titled.txt"), "old");
        start(path);
        QTest::keyClicks(mdi->activeDocument()->rtfText, QStringLiteral("1"));
        mdi->runCommand(Cmd::FileNew);
        QTest::keyClicks(mdi->activeDocument()->rtfText, QStringLiteral("2"));
        mdi->runCommand(Cmd::FileNew);
        QTest::keyClicks(mdi->activeDocument()->rtfText, QStringLiteral("3"));
        // The first window brought back to the front: it is asked about first, then the last active one.
        mdi->mdiArea()->setActiveSubWindow(mdi->documents().first());
        {
            // One answer for each question, in order: Yes for the titled file, No for Document 3,
            // and Cancel for Document 2, which is therefore the one left open.
            ModalDriver answers({QStringLiteral("cmdYes"), QStringLiteral("cmdNo"), QStringLiteral("cmdCancel")});
            mdi->runCommand(Cmd::FileCloseAll);
            QVERIFY(answers.done());
            QStringList asked;
            // Cuts the caption out of the question. Taking the blank-separated sections from 2 on
            // drops "The File", and the part before " is changed" is kept: "The File Document 3 is
            // changed !" gives "Document 3". A path with blanks stays whole.
            for (const ModalDriver::Seen &seen : answers.seen())
                asked << seen.text.section(QLatin1Char(' '), 2, -1).section(QLatin1String(" is changed"), 0, 0);
            QCOMPARE(asked, (QStringList{path, QStringLiteral("Document 3"), QStringLiteral("Document 2")}));
        }
        // The "1" was typed where the caret stands after loading, at the start, so it is saved in
        // front of "old".
        QCOMPARE(TestEnv::readFile(path), QByteArray("1old"));
        QCOMPARE(captions(), QStringList{QStringLiteral("Document 2")});
        QVERIFY(mdi->activeDocument()->bChanged);
    }

    // Minimize All minimizes documents and tool windows, never a toolbar the user has floated.
    void minimizeAllLeavesFloatingToolbarsAlone()
    {
        start();
        QToolBar *bar = mdi->band(1);
        // What dragging a toolbar off the rebar does to it.
        bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        // Changing the window flags hides a widget, so the toolbar has to be shown again.
        bar->show();
        QVERIFY(bar->isFloating());
        mdi->runCommand(Cmd::WindowMinimizeAll);
        QTRY_VERIFY(mdi->activeDocument() == nullptr || mdi->documents().first()->isMinimized());
        QVERIFY(mdi->documents().first()->isMinimized());
        QVERIFY(!bar->isMinimized());
        QVERIFY(bar->isVisible());
    }

    void documentStateIsStoredOnClose()
    {
        start();
        frmDocument *doc = mdi->activeDocument();
        doc->showMaximized();
        QVERIFY(doc->close());
        // Maximized is stored as 2. The document made next is expected to open maximized to match.
        QCOMPARE(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Settings"),
                                             QStringLiteral("Document State"), QString()),
                 QStringLiteral("2"));
        mdi->runCommand(Cmd::FileNew);
        doc = mdi->activeDocument();
        QCOMPARE(doc->caption(), QStringLiteral("Document 2"));
        QVERIFY(doc->isMaximized());
        // A minimized window's state is never stored.
        doc->showMinimized();
        QVERIFY(doc->close());
        QCOMPARE(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Settings"),
                                             QStringLiteral("Document State"), QString()),
                 QStringLiteral("2"));
    }

    void windowLayouts()
    {
        start();
        mdi->runCommand(Cmd::WindowNewWindow);
        mdi->runCommand(Cmd::WindowNewWindow);
        QCOMPARE(captions(), (QStringList{"Document 1", "Document 2", "Document 3"}));
        // A copy in the order of creation, so the layouts are compared by document, whatever
        // window is in front.
        const QList<frmDocument *> docs = mdi->documents();

        mdi->runCommand(Cmd::WindowTileHorizontal);
        for (frmDocument *d : docs) {
            QCOMPARE(d->x(), docs[0]->x());
            QCOMPARE(d->width(), docs[0]->width());
        }
        QVERIFY(docs[0]->y() < docs[1]->y() && docs[1]->y() < docs[2]->y());

        mdi->runCommand(Cmd::WindowTileVertical);
        for (frmDocument *d : docs) {
            QCOMPARE(d->y(), docs[0]->y());
            QCOMPARE(d->height(), docs[0]->height());
        }
        QVERIFY(docs[0]->x() < docs[1]->x() && docs[1]->x() < docs[2]->x());

        mdi->runCommand(Cmd::WindowCascade);
        QVERIFY(docs[0]->pos() != docs[1]->pos());
        QVERIFY(docs[0]->x() != docs[1]->x() && docs[0]->y() != docs[1]->y());
        // Cascaded windows keep a useful size, and each one lies below and right of the one under it, so
        // every title bar shows.
        const QSize area = mdi->mdiArea()->viewport()->size();
        // StackingOrder runs from the bottom window to the top one, so entry i lies directly over
        // entry i - 1, and the last entry must be the active window.
        const QList<QMdiSubWindow *> stack = mdi->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.size(), 3);
        for (int i = 0; i < stack.size(); ++i) {
            QVERIFY2(stack[i]->width() >= area.width() / 2 && stack[i]->height() >= area.height() / 2,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(stack[i]->width()).arg(stack[i]->height())
                                    .arg(area.width()).arg(area.height())));
            QVERIFY(QRect(QPoint(), area).contains(stack[i]->geometry()));
            if (i > 0) {
                QVERIFY(stack[i]->x() > stack[i - 1]->x());
                QVERIFY(stack[i]->y() > stack[i - 1]->y());
            }
        }
        QCOMPARE(stack.last(), mdi->mdiArea()->activeSubWindow());

        // One window is maximized beforehand, so Minimize All and Restore All also meet a window
        // that was not in its normal state. After the restore it may not be maximized either.
        docs[1]->showMaximized();
        mdi->runCommand(Cmd::WindowMinimizeAll);
        for (frmDocument *d : docs)
            QVERIFY(d->isMinimized());
        mdi->runCommand(Cmd::WindowArrangeIcons);
        // The first two icons must stand in one row, in the order of the documents.
        QCOMPARE(docs[0]->y(), docs[1]->y());
        QVERIFY(docs[0]->x() < docs[1]->x());
        mdi->runCommand(Cmd::WindowRestoreAll);
        for (frmDocument *d : docs)
            QVERIFY(!d->isMinimized() && !d->isMaximized());
    }

    void windowCommandsWithoutDocuments_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("minimize all") << int(Cmd::WindowMinimizeAll);
        QTest::newRow("restore all") << int(Cmd::WindowRestoreAll);
    }

    void windowCommandsWithoutDocuments()
    {
        QFETCH(int, command);
        start();
        QVERIFY(mdi->activeDocument()->close());
        QTRY_COMPARE(mdi->documents().size(), 0);
        ModalDriver answers({QStringLiteral("cmdOk")});
        // Runs the command directly, so it reports the missing document whether or not its menu
        // item is enabled.
        mdi->runCommand(Cmd(command));
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
    }

    // The main window comes back at the size, place and state it was left in; geometry stored for a screen
    // that is gone comes back on the screen there is.
    void windowPlacementSurvivesARestart()
    {
        auto stored = [](const char *name) {
            return modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\View"),
                                               QLatin1String(name), QString());
        };
        // Used here in place of the fixture's function of the same name. The changed marks are
        // cleared first so that closing asks nothing; then the window is closed and destroyed, and
        // start() builds a new one from what was stored.
        auto restart = [this] {
            for (frmDocument *d : mdi->documents())
                d->bChanged = false;
            mdi->close();
            mdi.reset();
            start();
        };
        start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Four fifths of the screen, centred (the width is at least what the menus and bars need, which
        // on the small test screen is more).
        QCOMPARE(mdi->height(), screen.height() * 4 / 5);
        QCOMPARE(mdi->geometry().top(), screen.top() + screen.height() / 10);
        QVERIFY(mdi->width() >= screen.width() * 4 / 5);
        QVERIFY(screen.contains(mdi->geometry()));

        mdi->setGeometry(30, 40, 700, 520);
        QCOMPARE(mdi->geometry(), QRect(30, 40, 700, 520));
        // The values need not be stored at the moment of the move, so the test waits for the
        // height. The other three must be there by then.
        QTRY_COMPARE(stored("Window Height"), QStringLiteral("520"));
        QCOMPARE(stored("Window Left") + QLatin1Char(',') + stored("Window Top") + QLatin1Char(',') + stored("Window Width"),
                 QStringLiteral("30,40,700"));
        restart();
        QCOMPARE(mdi->geometry(), QRect(30, 40, 700, 520));
        QVERIFY(!mdi->isMaximized());

        mdi->showMaximized();
        QTRY_COMPARE(stored("Window State"), QStringLiteral("2"));
        restart();
        QVERIFY(mdi->isMaximized());
        // The geometry from before has to survive being maximized and a restart, so that
        // showNormal() can go back to it.
        QCOMPARE(mdi->normalGeometry(), QRect(30, 40, 700, 520));

        // Stored on a screen far to the right that is no longer there.
        mdi->showNormal();
        QTRY_COMPARE(stored("Window State"), QStringLiteral("0"));
        // The stored left edge is overwritten while the program runs, so the check relies on the
        // close inside restart() not writing the old position over it.
        modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\View"),
                                    QStringLiteral("Window Left"), QStringLiteral("5000"));
        restart();
        QCOMPARE(mdi->size(), QSize(700, 520));
        // The size is kept, but the place is given up as a whole: the window is centred, and the
        // stored top of 40 goes with the left edge.
        QCOMPARE(mdi->geometry().center(), screen.center());
    }

    void windowPlacementOnScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QRect left(0, 0, 1000, 800);
        const QRect right(1000, 0, 1600, 1000);
        // Four fifths of 1000 by 800 are 800 by 640. The 200 and 160 left over are halved for the
        // margins: 100 and 80.
        QTest::newRow("nothing stored: four fifths, centred") << QRect() << QList<QRect>{left} << QRect(100, 80, 800, 640);
        QTest::newRow("on the screen") << QRect(20, 30, 600, 400) << QList<QRect>{left} << QRect(20, 30, 600, 400);
        QTest::newRow("on the second screen") << QRect(1200, 100, 900, 700) << QList<QRect>{left, right}
                                              << QRect(1200, 100, 900, 700);
        // The same rectangle as in the row above, but the left screen alone ends at x = 1000. The
        // size still fits and is kept, and the window is centred: (1000 - 900) / 2 = 50 and (800 -
        // 700) / 2 = 50.
        QTest::newRow("second screen gone") << QRect(1200, 100, 900, 700) << QList<QRect>{left} << QRect(50, 50, 900, 700);
        QTest::newRow("larger than the screen") << QRect(0, 0, 1500, 1200) << QList<QRect>{left} << QRect(0, 0, 1000, 800);
        // The width and the height are raised to the smallest size, 300 by 200, while the stored
        // place is kept.
        QTest::newRow("smaller than the window can be") << QRect(10, 10, 250, 180) << QList<QRect>{left}
                                                        << QRect(10, 10, 300, 200);
        // Four fifths of 350 by 240 are 280 by 192, less than the smallest size, so 300 by 200 is
        // used and centred: (350 - 300) / 2 = 25 and (240 - 200) / 2 = 20.
        QTest::newRow("nothing stored, the window larger than four fifths")
            << QRect() << QList<QRect>{QRect(0, 0, 350, 240)} << QRect(25, 20, 300, 200);
        // From -500 a height of 400 ends above 0, so nothing of the window would show. It is
        // centred: (1000 - 600) / 2 = 200 and (800 - 400) / 2 = 200.
        QTest::newRow("top edge above the screen") << QRect(100, -500, 600, 400) << QList<QRect>{left}
                                                   << QRect(200, 200, 600, 400);
        // 1000 - 850 = 150 pixels of the top edge are on the screen, enough to take hold of, so
        // the place is kept. In the next row it is 1000 - 960 = 40, and the window is centred
        // instead.
        QTest::newRow("mostly off to the right, top edge held") << QRect(850, 100, 600, 400) << QList<QRect>{left}
                                                                << QRect(850, 100, 600, 400);
        QTest::newRow("only a corner on the screen") << QRect(960, 100, 600, 400) << QList<QRect>{left}
                                                     << QRect(200, 200, 600, 400);
    }

    void windowPlacementOnScreens()
    {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        // The function works on plain rectangles, so no real screens are needed. The third
        // argument is the screen used for centring, here the first of the list, and the last one
        // is the smallest size of the window.
        QCOMPARE(WindowPlacement::placed(stored, screens, screens.first(), QSize(300, 200)), placed);
    }

    // Where the text's lines start, read from the text's own layout, in the ruler's pixels.
    static int lineStartOnRuler(Ruler *ruler, RichTextBox *rtf, const QTextBlock &block, int line)
    {
        // Takes the position from the text's layout, independently of the ruler's own arithmetic.
        // The caret rectangle at the line's first character is mapped from the viewport to global
        // and then to ruler coordinates. Lines count from 0, and the block must already be laid
        // out with that many lines.
        QTextCursor c(block);
        c.setPosition(block.position() + block.layout()->lineAt(line).textStart());
        return ruler->mapFromGlobal(rtf->viewport()->mapToGlobal(rtf->cursorRect(c).topLeft())).x();
    }

    // The ruler's 0 is the text's left edge wherever the window is and however far it is scrolled, and it
    // follows the active document.
    void rulerStandsOverTheActiveText()
    {
        start();
        Ruler *ruler = mdi->picRuler;
        RichTextBox *rtf = text();
        QCOMPARE(ruler->text(), rtf);
        rtf->setText(QStringLiteral("plain"));
        QCOMPARE(ruler->zeroX(), lineStartOnRuler(ruler, rtf, rtf->document()->begin(), 0));

        const int before = ruler->zeroX();
        doc()->move(doc()->pos() + QPoint(37, 0));
        // Moving the window 37 pixels to the right moves the ruler's 0 by the same 37.
        QCOMPARE(ruler->zeroX(), before + 37);

        mdi->runCommand(Cmd::ViewModeNoWrap);
        // 400 letters without a blank, in no-wrap mode, make a line wider than the window, so that
        // there is something to scroll.
        rtf->setText(QString(400, QLatin1Char('w')));
        QTRY_VERIFY(rtf->horizontalScrollBar()->maximum() > 100);
        rtf->horizontalScrollBar()->setValue(100);
        // Scrolling by 100 shifts the text to the left, so the 0 goes back by 100 from where the
        // move had put it.
        QCOMPARE(ruler->zeroX(), before + 37 - 100);
        QCOMPARE(ruler->zeroX(), lineStartOnRuler(ruler, rtf, rtf->document()->begin(), 0));

        mdi->runCommand(Cmd::WindowNewWindow);
        QCOMPARE(ruler->text(), text());
        QCOMPARE(ruler->zeroX(), lineStartOnRuler(ruler, text(), text()->document()->begin(), 0));
        // Clears the changed marks so that Close All asks no questions, for which no answers are
        // set up.
        for (frmDocument *d : mdi->documents())
            d->bChanged = false;
        mdi->runCommand(Cmd::FileCloseAll);
        QTRY_VERIFY(mdi->documents().isEmpty());
        // With no document left the ruler must let go of its text box, or it would keep a pointer
        // to one that has been closed.
        QCOMPARE(ruler->text(), static_cast<RichTextBox *>(nullptr));
    }

    // The markers stand where the current paragraph's lines start and end, and at its tab stops.
    void rulerShowsTheParagraphsIndentsAndTabStops()
    {
        start();
        doc()->showMaximized();
        RichTextBox *rtf = text();
        rtf->setSelText(QString());
        const QString path = file(QStringLiteral("indents.rtf"),
                                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs18"
                                  "\\pard\\li1134\\fi-567\\ri1701\\tx2268\\tx3402 " + QByteArray("words ").repeated(200)
                                  + "\\par\\pard\\qr right\\par}");
        rtf->LoadFile(path, RichTextBox::RtfFile);
        Ruler *ruler = mdi->picRuler;
        const QTextBlock first = rtf->document()->begin();
        QTRY_VERIFY(first.layout()->lineCount() > 1);
        QCOMPARE(ruler->markerX(Ruler::FirstLine), lineStartOnRuler(ruler, rtf, first, 0));
        QCOMPARE(ruler->markerX(Ruler::Hanging), lineStartOnRuler(ruler, rtf, first, 1));
        const int zero = ruler->zeroX();
        QCOMPARE(ruler->markerX(Ruler::FirstLine) - zero, 38);  // 567 twips, 1 cm
        QCOMPARE(ruler->edgeX() - ruler->markerX(Ruler::RightIndent), 113); // 1701 twips, 3 cm
        // A pixel is 15 twips here: 2268 / 15 = 151.2 and 3402 / 15 = 226.8, so the stops lie 151
        // and 227 pixels from the 0. In the same way 567 gives 38 and 1701 gives 113 above.
        QCOMPARE(ruler->tabStopsX(), (QList<int>{zero + 151, zero + 227}));
        // A right-aligned line ends at the right edge.
        rtf->setSelStart(rtf->TextLength());
        // The caret is now in the second paragraph, whose \pard dropped the indents and tab stops
        // of the first.
        QCOMPARE(ruler->markerX(Ruler::RightIndent), ruler->edgeX());
        QVERIFY(ruler->tabStopsX().isEmpty());
        QTextCursor end(first.next());
        end.movePosition(QTextCursor::EndOfBlock);
        QVERIFY(qAbs(ruler->mapFromGlobal(rtf->viewport()->mapToGlobal(rtf->cursorRect(end).topLeft())).x()
                     - ruler->edgeX()) <= 2);
    }

    // A marker drag moves every selected paragraph's indent by the same distance, kept between the page's
    // edges, in one undo step.
    void rulerDragMovesTheSelectedParagraphs_data()
    {
        QTest::addColumn<int>("marker");
        // The distance in pixels, negative to the left. 38 pixels are expected to move an indent
        // by exactly 567 twips, although 38 * 15 would be 570, and 76 pixels by 1134. The result
        // is thus a round distance and not the raw pixels.
        QTest::addColumn<int>("dx");
        // First line, left and right indent of both paragraphs after the drag, in twips.
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<QList<int>>("right");
        // Before: paragraph 1 first line 567, left 1134, right 567; paragraph 2 first line and left 567.
        QTest::newRow("first line, 1 cm in") << int(Ruler::FirstLine) << 38 << QList<int>{1134, 1134}
                                             << QList<int>{1134, 567} << QList<int>{567, 0};
        // The hanging marker moves the lines after the first: the left indent goes from 1134 to
        // 567 and from 567 to 0. The first line stays at 567 in both paragraphs.
        QTest::newRow("left, 1 cm out") << int(Ruler::Hanging) << -38 << QList<int>{567, 567} << QList<int>{567, 0}
                                        << QList<int>{567, 0};
        // This marker takes the first line and the left indent along together, 567 twips each, and
        // so keeps the distance between them.
        QTest::newRow("both left markers, 1 cm in") << int(Ruler::LeftIndent) << 38 << QList<int>{1134, 1134}
                                                    << QList<int>{1701, 1134} << QList<int>{567, 0};
        // Dragging to the left makes a right indent grow: 567 + 1134 = 1701 in the first paragraph
        // and 0 + 1134 = 1134 in the second.
        QTest::newRow("right, 2 cm in") << int(Ruler::RightIndent) << -76 << QList<int>{567, 567}
                                        << QList<int>{1134, 567} << QList<int>{1701, 1134};
        // Far more than there is room for: the first lines stop at 0, the left edge, and do not
        // become negative. The row after this one does the same at the right edge.
        QTest::newRow("first line past the left edge") << int(Ruler::FirstLine) << -2000 << QList<int>{0, 0}
                                                       << QList<int>{1134, 567} << QList<int>{567, 0};
        QTest::newRow("right past the right edge") << int(Ruler::RightIndent) << 2000 << QList<int>{567, 567}
                                                   << QList<int>{1134, 567} << QList<int>{0, 0};
    }

    void rulerDragMovesTheSelectedParagraphs()
    {
        QFETCH(int, marker);
        QFETCH(int, dx);
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, left);
        QFETCH(QList<int>, right);
        start();
        doc()->showMaximized();
        RichTextBox *rtf = text();
        rtf->LoadFile(file(QStringLiteral("two.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs18"
                                                     "\\pard\\li1134\\fi-567\\ri567 one\\par"
                                                     "\\pard\\li567 two\\par}"),
                      RichTextBox::RtfFile);
        rtf->setSelStart(0);
        rtf->setSelLength(rtf->TextLength());
        // Turns the block format's pixels back into twips, 15 to the pixel. The text indent is
        // relative to the left margin, so the first line is their sum: 1134 - 567 = 567 for the
        // first paragraph.
        auto indents = [rtf](int paragraph) {
            const QTextBlockFormat f = rtf->document()->findBlockByNumber(paragraph).blockFormat();
            return QList<int>{qRound((f.leftMargin() + f.textIndent()) * 15), qRound(f.leftMargin() * 15),
                              qRound(f.rightMargin() * 15)};
        };
        const QList<int> before1 = indents(0), before2 = indents(1);
        QCOMPARE(before1, (QList<int>{567, 1134, 567}));
        Ruler *ruler = mdi->picRuler;
        const QPoint grip = ruler->grip(Ruler::Marker(marker));
        QTest::mousePress(ruler, Qt::LeftButton, {}, grip);
        // The drag comes in two moves before the release. A single Undo below must restore both
        // paragraphs, so the moves may not become undo steps of their own.
        QTest::mouseMove(ruler, grip + QPoint(dx / 2, 0));
        QTest::mouseMove(ruler, grip + QPoint(dx, 0));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, grip + QPoint(dx, 0));
        QCOMPARE(indents(0), (QList<int>{first.at(0), left.at(0), right.at(0)}));
        QCOMPARE(indents(1), (QList<int>{first.at(1), left.at(1), right.at(1)}));
        QVERIFY(doc()->bChanged);
        // The whole text was selected before the drag and must still be selected after it.
        QCOMPARE(rtf->SelLength(), rtf->TextLength());
        rtf->Undo();
        QCOMPARE(indents(0), before1);
        QCOMPARE(indents(1), before2);
    }

    void windowListNamesEveryDocument()
    {
        start();
        mdi->runCommand(Cmd::WindowNewWindow);
        QMenu *windowMenu = mdi->menu("mnuWindow");
        // The window list is brought up to date when the menu is about to open. Emitting the
        // signal by hand does that without popping up a menu, which would wait for input.
        Q_EMIT windowMenu->aboutToShow();
        QStringList entries;
        for (QAction *a : windowMenu->actions())
            if (a->text().contains(QStringLiteral("Document")))
                entries << a->text();
        QCOMPARE(entries, (QStringList{"&1 Document 1", "&2 Document 2"}));
    }

    // A changed document carries the title's modified mark and a "*" in the window list; the caption that
    // the program reads as a path stays exactly as it was.
    void changedDocumentShowsTheMarkUntilSaved()
    {
        start();
        frmDocument *doc = mdi->activeDocument();
        auto windowList = [this] {
            QMenu *windowMenu = mdi->menu("mnuWindow");
            Q_EMIT windowMenu->aboutToShow();
            QStringList entries;
            // Picks the entries that begin with an ampersand, one digit and a blank, and leaves
            // out the fixed items of the menu.
            for (QAction *a : windowMenu->actions())
                if (a->text().contains(QRegularExpression(QStringLiteral("^&\\d "))))
                    entries << a->text();
            return entries;
        };
        QVERIFY(!doc->isWindowModified());
        QTest::keyClick(doc->rtfText, Qt::Key_A);
        QVERIFY(doc->isWindowModified());
        QCOMPARE(doc->caption(), QStringLiteral("Document 1"));
        // [*] is Qt's placeholder for the modified mark. It stays in windowTitle() and is drawn as
        // a mark just while isWindowModified() is true, so these two are checked separately.
        QCOMPARE(doc->windowTitle(), QStringLiteral("Document 1[*]"));
        QCOMPARE(windowList(), QStringList{QStringLiteral("&1 Document 1*")});

        // Maximized, the main window's title carries the document's title and its mark.
        doc->showMaximized();
        QTRY_VERIFY(mdi->isWindowModified());
        QCOMPARE(mdi->windowTitle(), QStringLiteral("Quillora - [Document 1[*]]"));

        // The name holds both sequences with a meaning of their own, [*] in a window title and &
        // in a menu, and both must come through as plain text.
        const QString path = absent(QStringLiteral("marked [*] & saved.txt"));
        qlCmDlg::Answer chosen;
        chosen.accepted = true;
        chosen.files = {path};
        // Document 1 has no path yet, so Save asks for a name and takes this answer from the
        // queue.
        qlCmDlg::queueAnswer(chosen);
        mdi->runCommand(Cmd::FileSave);
        QVERIFY(QFile::exists(path));
        QVERIFY(!doc->isWindowModified());
        QTRY_VERIFY(!mdi->isWindowModified());
        // A "[*]" of the path is the path's own text, not the mark's place.
        QCOMPARE(doc->caption(), path);
        QCOMPARE(captions(), QStringList{path});
        // In a menu text a single & marks the next letter as the access key, so one that belongs
        // to the name has to be doubled. The star is gone because the document has been saved.
        QCOMPARE(windowList(), QStringList{QStringLiteral("&1 ") + QString(path).replace(QLatin1Char('&'), QLatin1String("&&"))});
        QCOMPARE(mdi->MRUList.value(0), path);
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstFrame)
#include "tst_frame.moc"
