// The font toolbar's boxes: what start-up lists, a pick from either list onto the selection or what is
// typed next, the choice kept for the next start, typing that is not a pick, and picks without a document.
#include "EditorFixture.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QtTest>

namespace {

// Reads a setting back as the program left it. The default "(none)" cannot be taken for a font or
// a size, so a setting that was not stored can be told from one stored empty.
QString stored(const char *name)
{
    return modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Settings"),
                                       QLatin1String(name), QStringLiteral("(none)"));
}

// Chooses an entry the way a user does: the list opened, the entry made current, Enter.
bool pick(QComboBox *box, const QString &entry)
{
    // findText() gives -1 for an entry that is not listed, and pick() then returns false. The
    // fonts named in these tests must therefore be installed where the tests run.
    const int index = box->findText(entry);
    if (index < 0)
        return false;
    box->showPopup();
    QAbstractItemView *view = box->view();
    view->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Enter closes the list when it takes the entry; a list still open counts as a failed pick.
    return !view->isVisible();
}

} // namespace

class TstFontLists : public QObject, public EditorFixture
{
    Q_OBJECT

private:

    void select(int start, int length)
    {
        text()->setSelStart(start);
        text()->setSelLength(length);
    }

private Q_SLOTS:
    void init()
    {
        start();
        QVERIFY(mdi);
        QVERIFY(mdi->activeDocument());
    }

    void cleanup() { stop(); }

    void listsAfterStartUp()
    {
        QCOMPARE(mdi->cboFontSize->count(), 68);
        // 68 entries from 5 upwards: the first is 5 and the last is 5 + 67 = 72.
        for (int i = 0; i < 68; ++i)
            QCOMPARE(mdi->cboFontSize->itemText(i), QString::number(5 + i));
        // Every family, sorted without regard to case.
        const QStringList families = QFontDatabase::families();
        QCOMPARE(mdi->cboFontName->count(), families.size());
        QStringList listed;
        for (int i = 0; i < mdi->cboFontName->count(); ++i)
            listed << mdi->cboFontName->itemText(i);
        for (const QString &family : families)
            QVERIFY2(listed.contains(family), qPrintable(family));
        // Neighbours are compared with <=, so names that differ just in case may stand in either
        // order. Together with the equal counts and the contains() check above, this pins down the
        // whole list.
        for (int i = 1; i < listed.size(); ++i)
            QVERIFY2(listed.at(i - 1).compare(listed.at(i), Qt::CaseInsensitive) <= 0, qPrintable(listed.at(i)));
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("Tahoma"));
        QCOMPARE(mdi->cboFontSize->currentText(), QStringLiteral("9"));
    }

    void familyPickFormatsTheSelectionAndIsShownAfterARestart()
    {
        text()->setText(QStringLiteral("Hello world"));
        const QString before = text()->FontName();
        select(0, 5);
        QVERIFY(pick(mdi->cboFontName, QStringLiteral("DejaVu Serif")));
        QCOMPARE(text()->SelFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
        // "world" was outside the selection and must keep the font read before the pick.
        select(6, 5);
        QCOMPARE(text()->SelFontName(), std::optional<QString>(before));
        QCOMPARE(stored("Font Name"), QStringLiteral("DejaVu Serif"));
        restart();
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(text()->FontName(), QStringLiteral("DejaVu Serif"));
    }

    void sizePickWithNothingSelectedFormatsWhatIsTypedNext()
    {
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        text()->setText(QStringLiteral("abc"));
        select(3, 0);
        // With a bare caret there is no text to format, so the size has to be kept for the next
        // character typed. The x at 3 gets 20, while "abc" in front of it stays at 9.
        QVERIFY(pick(mdi->cboFontSize, QStringLiteral("20")));
        QCOMPARE(stored("Font Size"), QStringLiteral("20"));
        // The document has the focus again, for typing.
        QTRY_COMPARE(QApplication::focusWidget(), text());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(text()->Text(), QStringLiteral("abcx"));
        select(3, 1);
        QCOMPARE(text()->SelFontSize(), std::optional<double>(20));
        select(0, 3);
        QCOMPARE(text()->SelFontSize(), std::optional<double>(9));
    }

    void typingIsNotAPick()
    {
        text()->setText(QStringLiteral("Hello"));
        select(0, 5);
        const std::optional<QString> before = text()->SelFontName();
        QLineEdit *field = mdi->cboFontName->lineEdit();
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("DejaVu Sans Mono"));
        // Typing a family name, pressing Return and leaving the field are tried in one go. None of
        // them may change the selection's font or store a setting.
        QTest::keyClick(field, Qt::Key_Return);
        text()->setFocus(); // the field loses the focus
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(text()->SelFontName(), before);
        QCOMPARE(stored("Font Name"), QStringLiteral("(none)"));
        // A pick afterwards still counts.
        QVERIFY(pick(mdi->cboFontName, QStringLiteral("DejaVu Sans")));
        QCOMPARE(stored("Font Name"), QStringLiteral("DejaVu Sans"));
    }

    void pickWithoutADocumentIsStored()
    {
        closeAllDocuments();
        ModalDriver answers({QStringLiteral("cmdOk")});
        QVERIFY(pick(mdi->cboFontName, QStringLiteral("DejaVu Sans")));
        QVERIFY(pick(mdi->cboFontSize, QStringLiteral("12")));
        // A pick needs no document: the choice is stored, and no box complains. The driver is
        // there to record a box if one came.
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(stored("Font Name"), QStringLiteral("DejaVu Sans"));
        QCOMPARE(stored("Font Size"), QStringLiteral("12"));
    }

    void boxesFollowTheSelection()
    {
        text()->setText(QStringLiteral("plain fancy"));
        select(6, 5);
        text()->setSelFontName(QStringLiteral("DejaVu Serif"));
        text()->setSelFontSize(20);
        select(0, 0);
        // The caret first went to 0, so that this selection is a change which the boxes have to
        // follow. Offsets 7 and 8 lie inside "fancy", which starts at 6.
        select(7, 2);
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(mdi->cboFontSize->currentText(), QStringLiteral("20"));
        // Showing the selection's font is no pick: nothing is stored.
        QCOMPARE(stored("Font Name"), QStringLiteral("(none)"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstFontLists)
#include "tst_fontlists.moc"
