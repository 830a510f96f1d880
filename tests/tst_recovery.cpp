// The crash journal: entries and their file layout, which processes own them, the copy of a document taken
// slice by slice, and the editor writing, removing and restoring entries.
#include "PlainTextBuild.h"
#include "EditorFixture.h"

#include "AppError.h"
#include "RecoveryJournal.h"
#include "RecoverySnapshot.h"
#include "DocumentRecovery.h"
#include "modDocument.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// The entry of a copy taken with slices of sliceLength characters, in copies of copyLength.
RecoveryEntry snapshotOf(const RichTextBox &box, int type, int sliceLength, int copyLength = 1 << 20)
{
    // The title is fixed because tests that compare only content or text do not depend on it; the
    // type decides whether encode gives RTF or plain text.
    RecoveryEntry description;
    description.title = QStringLiteral("Document 1");
    description.type = type;
    RecoverySnapshot snapshot(box, description);
    // Both lengths are set before the first step, so the whole copy is taken at one size. The
    // default copy length of 1 << 20 is 1048576, far more than the small documents built here, so
    // only callers that pass a smaller one get several copies.
    snapshot.setSliceLength(sliceLength);
    snapshot.setCopyLength(copyLength);
    // step returns true once the copy is complete, and encode is called only after that. No event
    // loop runs between the steps, so the box cannot change while it is being copied.
    while (!snapshot.step(0)) {
    }
    return snapshot.encode();
}

// An identity of this very process id with another start time: a process id that the system gave again.
ProcessIdentity gone()
{
    // Entries under this name count as left behind although the process id is that of the running
    // test. isRunning must therefore compare the start time as well as the id.
    ProcessIdentity identity = ProcessIdentity::current();
    identity.startTime += 1;
    return identity;
}

// Builds the file name by hand in the layout that RecoveryJournal::ownerOf reads back: the owner's
// part, a dash, the id as eight hex digits padded with zeros, then the suffix. An id of 0xabc ends
// the name in "-00000abc.entry".
QString entryName(const ProcessIdentity &owner, quint32 id)
{
    return RecoveryJournal::ownerPart(owner) + QStringLiteral("-%1.entry").arg(id, 8, 16, QLatin1Char('0'));
}

QStringList entries(const QString &folder)
{
    // Looks only at files directly in the folder, so what was moved to its "damaged" or "declined"
    // subfolders no longer counts, nor do temporary files with other names.
    return QDir(folder).entryList({QStringLiteral("*.entry")}, QDir::Files, QDir::Name);
}

RecoveryEntry readEntry(const QString &path)
{
    RecoveryEntry entry;
    // Damage gives a warning and not a failed test, so this can be called again and again inside a
    // QTRY_COMPARE. The caller's own comparison decides the result.
    if (RecoveryFormat::parse(TestEnv::readFile(path), entry) != RecoveryFormat::Parsed::Ok)
        qWarning("damaged entry %s", qPrintable(path));
    return entry;
}

// A plain text entry that uses every field: UTF-16 BE with a mark, mixed line ends, an odd last byte.
RecoveryEntry textEntry(const QString &path)
{
    RecoveryEntry e;
    e.title = path;
    e.path = path;
    e.type = 1;
    // The byte 0x41 alone is half a UTF-16 unit, so it cannot be part of the text and has to be
    // carried in the format.
    e.format = TextFormat(TextFormat::Encoding::Utf16BE, true, TextFormat::LineEnd::CRLF, QByteArray("\x41", 1));
    e.content = RecoveryEntry::textContent(QStringLiteral("first\nsecond \u00e9\nthird\nlast"));
    // One byte for each of the three line breaks in the content, which itself holds plain \n. The
    // explicit length is needed because the zero in the middle would otherwise end the literal.
    e.lineEnds = QByteArray("\x01\x00\x02", 3);
    return e;
}

RecoveryEntry rtfEntry(const QString &title, const QString &path)
{
    RecoveryEntry e;
    e.title = title;
    e.path = path;
    e.type = 0;
    // Reads as "plain bold end", with the bold word at offset 6 and 4 characters long; the restore
    // test selects exactly that range.
    e.content = "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 plain {\\b bold} end\\par}";
    return e;
}

// Paragraphs with formatting, a numbered list and a bulleted one, a table between them, a picture.
void fillStructured(RichTextBox &box)
{
    QTextCursor c(box.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Title"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    // Fresh block and character formats are passed because a plain insertBlock would carry the
    // centring and the bold type into the next paragraph.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Before the list"));
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    c.insertBlock();
    QTextList *list = c.createList(numbered);
    // insertBlock keeps the list's format, so after six items there is a seventh, empty paragraph
    // that began as a list item.
    for (int i = 1; i <= 6; ++i) {
        c.insertText(QStringLiteral("Item %1").arg(i));
        c.insertBlock();
    }
    QTextBlockFormat plain;
    plain.setIndent(0);
    c.setBlockFormat(plain);
    // Takes that seventh paragraph out of the list, so that "Between" is ordinary text and the
    // list ends at "Item 6".
    list->remove(c.block());
    c.insertText(QStringLiteral("Between"));
    c.insertBlock();
    QTextTable *table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
    // insertTable leaves the cursor in the table's first cell; without this move the text, picture
    // and bullets would go inside the table.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("After the table "));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The resource and the image format below must use the same name, since the document finds the
    // pixels of an inline picture by that name alone.
    box.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("quillora-picture:red")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("quillora-picture:red"));
    c.insertImage(picture);
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("bullet one"));
    c.insertBlock();
    c.insertText(QStringLiteral("bullet two"));
}

} // namespace

// The tests go from the single parts, used directly, to the whole editor, brought up with start().
// They share one folder on disk, which is emptied before and after each test, because an entry
// left there would be offered at the next start.
class TstRecovery : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void entryLayout();
    void damagedEntries_data();
    void damagedEntries();
    void processIdentity();
    void claimStale();

    void snapshotRtfIsTheDocumentsRtf_data();
    void snapshotRtfIsTheDocumentsRtf();
    void snapshotOfTheCorpus();
    void snapshotOfPlainText();

    void writtenAfterIdleTimeAndRemovedOnSave();
    void removedOnCleanClose();
    void restoresWithEncodingAndLineEnds();
    void declinedEntriesArePutAside();
    void unwritableFolderTurnsRecoveryOff();

private:
    // The folder the editor itself uses, so a file planted here before start() is found by it, and
    // an entry the editor writes can be read from here.
    QString folder() const { return RecoveryJournal::defaultFolder(); }
};

void TstRecovery::init()
{
    // Also clears what an earlier run left if it ended before its cleanup, including the
    // subfolders for damaged and declined entries.
    QDir(folder()).removeRecursively();
}

void TstRecovery::cleanup()
{
    // The editor is stopped first, as a journal still at work could write into the folder while it
    // is being removed.
    stop();
    QDir(folder()).removeRecursively();
}

void TstRecovery::entryLayout()
{
    // The header is made of name=value lines, so a line feed, a percent sign and the equals sign
    // added below are the characters most likely to break it. The loop variable is a copy because
    // the elements of an initializer list are const and the title is changed.
    for (RecoveryEntry e : {textEntry(QStringLiteral("/tmp/a b\n%c.txt")), rtfEntry(QStringLiteral("Document 3"), QString())}) {
        e.title += QStringLiteral(" \u263a=");
        RecoveryEntry back;
        QCOMPARE(RecoveryFormat::parse(RecoveryFormat::serialize(e), back), RecoveryFormat::Parsed::Ok);
        QCOMPARE(back.title, e.title);
        QCOMPARE(back.path, e.path);
        QCOMPARE(back.type, e.type);
        QVERIFY(back.format == e.format);
        QCOMPARE(back.lineEnds, e.lineEnds);
        QCOMPARE(back.content, e.content);
    }
    // The text survives exactly, lone surrogates and NUL included.
    const QString odd = QStringLiteral("a") + QChar(0xd800) + QChar(0) + QStringLiteral("b");
    RecoveryEntry e = textEntry(QStringLiteral("x.txt"));
    // A trip through UTF-8 would replace the lone surrogate 0xd800, and a C string would stop at
    // the NUL, so textContent and text() must be exact inverses on UTF-16 units.
    e.content = RecoveryEntry::textContent(odd);
    QCOMPARE(e.text(), odd);
}

void TstRecovery::damagedEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("parsed");
    // The rows below, except the empty one and the foreign text, each make one change to this good
    // entry, so a row that parses points to a single missing check.
    const QByteArray good = RecoveryFormat::serialize(textEntry(QStringLiteral("/tmp/x.txt")));
    const int damaged = int(RecoveryFormat::Parsed::Damaged);
    QTest::newRow("empty") << QByteArray() << damaged;
    QTest::newRow("cut in the header") << good.left(good.indexOf("type=")) << damaged;
    QTest::newRow("cut in the content") << good.chopped(3) << damaged;
    QByteArray flipped = good;
    // One bit changes and the size stays the same, so a check of the length alone would let this
    // row pass.
    flipped[flipped.size() - 2] = char(flipped[flipped.size() - 2] ^ 0x20);
    QTest::newRow("a changed byte") << flipped << damaged;
    QTest::newRow("garbage after") << good + "x" << damaged;
    QTest::newRow("unknown encoding") << QByteArray(good).replace("utf-16be", "utf-7") << damaged;
    QTest::newRow("not an entry") << QByteArray("{\\rtf1 hello}") << damaged;
    // A higher number with an unknown field must be told apart from damage, because claimStale
    // leaves a newer entry where it is but moves a damaged one aside.
    QTest::newRow("a newer layout") << QByteArray(good).replace("QuilloraRecovery 1\n", "QuilloraRecovery 2\nnew=1\n")
                                    << int(RecoveryFormat::Parsed::Newer);
}

void TstRecovery::damagedEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, parsed);
    RecoveryEntry entry;
    QCOMPARE(int(RecoveryFormat::parse(bytes, entry)), parsed);
}

void TstRecovery::processIdentity()
{
    const ProcessIdentity self = ProcessIdentity::current();
    QVERIFY(self.startTime > 0);
    QVERIFY(self.isRunning());
    QVERIFY(!gone().isRunning());
    QCOMPARE(RecoveryJournal::ownerOf(entryName(self, 0xabc)), std::optional<ProcessIdentity>(self));
    // A name without an owner part gives no owner, so a file that merely shares the suffix is not
    // taken for an entry of some process.
    QVERIFY(!RecoveryJournal::ownerOf(QStringLiteral("notes.entry")));

    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    // The identity has to be read while the child lives; it then keeps the id and start time after
    // the process has ended.
    const std::optional<ProcessIdentity> other = ProcessIdentity::of(child.processId());
    QVERIFY(other && other->isRunning());
    child.kill();
    // Waiting lets the killed child be reaped. Until then the system still lists it under its id
    // and it could pass for running.
    QVERIFY(child.waitForFinished());
    QVERIFY(!other->isRunning());
}

void TstRecovery::claimStale()
{
    QProcess editor; // another editor, still running
    editor.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(editor.waitForStarted());
    const ProcessIdentity live = *ProcessIdentity::of(editor.processId());

    QVERIFY(QDir().mkpath(folder()));
    // Returns the name it was given, so each planted file can be looked for again after the claim.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        TestEnv::writeFile(folder() + QLatin1Char('/') + name, bytes);
        return name;
    };
    const QByteArray good = RecoveryFormat::serialize(rtfEntry(QStringLiteral("Document 2"), QString()));
    // Of the files planted from here on, only the stale one may be claimed. This process's own,
    // the live editor's and the newer one stay, the truncated one goes to "damaged", the text file
    // is ignored and the temporary file is deleted.
    const QString mine = put(entryName(ProcessIdentity::current(), 1), good);
    const QString foreign = put(entryName(live, 2), good);
    const QString stale = put(entryName(gone(), 3), good);
    const QString truncated = put(entryName(gone(), 4), good.chopped(10));
    const QString newer = put(entryName(gone(), 5), QByteArray(good).replace("QuilloraRecovery 1", "QuilloraRecovery 7"));
    const QString other = put(QStringLiteral("notes.txt"), "keep");
    const QString temporary = put(QStringLiteral(".~ql0123abcd.Xy12Zq"), "killed while writing");

    RecoveryJournal journal(folder());
    const QList<RecoveryJournal::Found> found = journal.claimStale();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].entry.title, QStringLiteral("Document 2"));
    // Claimed: it now carries this process's name, so no editor starting now takes it too.
    QCOMPARE(RecoveryJournal::ownerOf(found[0].name), std::optional<ProcessIdentity>(ProcessIdentity::current()));
    // Claiming renames the file, so the name with the dead owner is gone while the entry itself is
    // still in the folder.
    QVERIFY(!QFile::exists(folder() + QLatin1Char('/') + stale));
    const QStringList left = entries(folder());
    // Four remain: this process's own, the live editor's, the newer one and the claimed one under
    // its new name.
    QCOMPARE(left.size(), 4);
    for (const QString &name : {mine, foreign, newer, found[0].name})
        QVERIFY2(left.contains(name), qPrintable(name));
    QVERIFY(QFile::exists(folder() + QLatin1Char('/') + other));
    QVERIFY(!QFile::exists(folder() + QLatin1Char('/') + temporary));
    // A damaged entry is moved under its old name with its bytes unchanged, so nothing that might
    // still be readable is lost.
    QCOMPARE(TestEnv::readFile(folder() + QStringLiteral("/damaged/") + truncated), good.chopped(10));

    // Asked again, nothing is left to claim.
    QVERIFY(journal.claimStale().isEmpty());
    editor.kill();
    editor.waitForFinished();
}

void TstRecovery::snapshotRtfIsTheDocumentsRtf_data()
{
    QTest::addColumn<int>("sliceLength");
    QTest::addColumn<int>("copyLength");
    QTest::newRow("one paragraph a slice") << 1 << (1 << 20);
    QTest::newRow("a few paragraphs a slice") << 20 << (1 << 20);
    // 1 << 30 is longer than the whole document, so a single slice takes it all and serves as the
    // case without any cut.
    QTest::newRow("one slice") << (1 << 30) << (1 << 20);
    QTest::newRow("a copy for every slice") << 1 << 1;
    // Cuts fall inside the list and around the table, and several slices share a copy before the
    // next one begins.
    QTest::newRow("a few slices a copy") << 10 << 60;
}

void TstRecovery::snapshotRtfIsTheDocumentsRtf()
{
    // Whatever the slices, the copy writes exactly what the document itself writes.
    QFETCH(int, sliceLength);
    QFETCH(int, copyLength);
    RichTextBox box;
    fillStructured(box);
    const RecoveryEntry entry = snapshotOf(box, RichTextBox::RtfFile, sliceLength, copyLength);
    // Latin-1 maps each byte to one character, so the comparison stays exact while a failure shows
    // readable RTF.
    QCOMPARE(QString::fromLatin1(entry.content), QString::fromLatin1(rtf::write(box.document())));
}

void TstRecovery::snapshotOfTheCorpus()
{
    const QDir dir(QStringLiteral(QUILLORA_CORPUS "/rtf"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("The shared RTF corpus is not here; its copies are not checked.");
    for (const QString &name : files) {
        RichTextBox box;
        try {
            box.LoadFile(dir.filePath(name), RichTextBox::RtfFile);
        } catch (const AppError &) {
            continue; // not RTF
        }
        const QByteArray expected = rtf::write(box.document());
        // The smallest slices and short copies give the greatest number of joins, which is where a
        // copy could differ from the document.
        const RecoveryEntry entry = snapshotOf(box, RichTextBox::RtfFile, 1, 200);
        if (entry.content != expected) {
            const QList<QByteArray> a = expected.split('\n'), b = entry.content.split('\n');
            // Finds the first line that differs and shows at most 300 bytes of each side, since a
            // picture can make one line very long.
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i])
                    QFAIL(qPrintable(name + QStringLiteral(": line %1\n  document: %2\n  copy:     %3")
                                                .arg(i).arg(QString::fromLatin1(a[i].left(300)), QString::fromLatin1(b[i].left(300)))));
            // Reached only when the shared lines all agree, so one output goes on after the other
            // ends and the two line counts tell which.
            QFAIL(qPrintable(name + QStringLiteral(": %1 lines, then %2").arg(a.size()).arg(b.size())));
        }
    }
}

void TstRecovery::snapshotOfPlainText()
{
    // A plain text document gives the text a save writes, with each line's own end, also when it holds
    // several lines in a block (line groups).
    const QByteArray bytes = "one\r\ntwo\nthree\r\n\r\nfour\rfive";
    const QString path = file(QStringLiteral("mixed.txt"), bytes);
    for (const qsizetype grouping : {qsizetype(-1), qsizetype(2)}) {
        RichTextBox box;
        // The setting is shared by all loads and the call returns the old value. It is put back
        // right after the load, which is when the blocks are built, so other tests are not
        // affected.
        const qsizetype before = PlainTextBuild::setGroupingLines(grouping);
        box.LoadFile(path, RichTextBox::TextFile);
        PlainTextBuild::setGroupingLines(before);
        // The text has six lines: one, two, three, an empty one, four and five. Ungrouped they
        // make at least six blocks; a grouping of 2 must give fewer, or the grouped case would
        // test nothing new.
        QCOMPARE(box.document()->blockCount() < 6, grouping > 0);
        for (int sliceLength : {1, 7, 1 << 30}) {
            const RecoveryEntry entry = snapshotOf(box, RichTextBox::TextFile, sliceLength);
            QCOMPARE(entry.text(), QStringLiteral("one\ntwo\nthree\n\nfour\nfive"));
            // The copied text has only \n, so getting the CRLF, LF and lone CR back byte for byte
            // depends on the line ends stored beside it.
            QCOMPARE(TextCodec::encode(entry.text(), entry.format, entry.lineEnds), bytes);
        }
    }
}

void TstRecovery::writtenAfterIdleTimeAndRemovedOnSave()
{
    // The byte 0xe9 followed by a carriage return is not valid UTF-8, so the file is read as
    // Windows-1252, as checked below.
    const QByteArray bytes = "caf\xe9\r\nline two\r\n";
    const QString path = file(QStringLiteral("notes.txt"), bytes);
    start(path);
    // A short idle time lets the entry appear well within the time the QTRY macros wait.
    mdi->recoveryJournal().setIdleMilliseconds(20);
    // Document 1 holds the file; a new untitled document beside it.
    frmDocument *notes = doc();
    QCOMPARE(notes->caption(), path);
    QTextCursor(notes->rtfText->document()).insertText(QStringLiteral("typed "));
    QTRY_COMPARE(entries(folder()).size(), 1);
    const QString notesEntry = folder() + QLatin1Char('/') + entries(folder()).first();
    RecoveryEntry entry = readEntry(notesEntry);
    QCOMPARE(entry.title, path);
    QCOMPARE(entry.path, path);
    QCOMPARE(entry.type, 1);
    QCOMPARE(entry.format.encoding, TextFormat::Encoding::Windows1252);
    QCOMPARE(entry.format.lineEnd, TextFormat::LineEnd::CRLF);
    // The entry's text has \n even though the file has CRLF; the real line end is kept in the
    // format.
    QCOMPARE(entry.text(), QStringLiteral("typed caf\u00e9\nline two\n"));

    frmDocument *untitled = modDocument::CreateNewDocument(*mdi);
    untitled->rtfText->setText(QStringLiteral("draft"));
    untitled->rtfText->setSelStart(0);
    untitled->rtfText->setSelLength(5);
    untitled->rtfText->setSelBold(true);
    // The name comes from the document's own recovery object, as the folder will now hold two
    // entries and the first in the list need not be this one.
    const QString untitledEntry = folder() + QLatin1Char('/') + DocumentRecovery::of(untitled)->entryName();
    QTRY_VERIFY(QFile::exists(untitledEntry));
    entry = readEntry(untitledEntry);
    QCOMPARE(entry.title, untitled->caption());
    QVERIFY(entry.path.isEmpty());
    QCOMPARE(entry.type, 0);
    QTextDocument back;
    rtf::read(entry.content, &back);
    QCOMPARE(back.toPlainText(), QStringLiteral("draft"));
    QCOMPARE(back.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    // A later change is written again after its own idle time.
    untitled->rtfText->setSelStart(5);
    untitled->rtfText->setSelText(QStringLiteral(" more"));
    const auto textOf = [](const QByteArray &rtf) {
        QTextDocument d;
        rtf::read(rtf, &d);
        return d.toPlainText();
    };
    // The file already exists with "draft" in it, so waiting for it to exist would prove nothing;
    // the content is read again until the later change is there.
    QTRY_COMPARE(textOf(readEntry(untitledEntry).content), QStringLiteral("draft more"));

    // Saved, the document has nothing left to recover.
    mdi->mdiArea()->setActiveSubWindow(notes);
    // Save acts on the active window, and the untitled document was opened last, hence the switch
    // above. Only the saved document's entry may go.
    mdi->action("mnuFileSave")->trigger();
    QVERIFY(!notes->bChanged);
    QTRY_VERIFY(!QFile::exists(notesEntry));
    QVERIFY(QFile::exists(untitledEntry));
}

void TstRecovery::removedOnCleanClose()
{
    start();
    mdi->recoveryJournal().setIdleMilliseconds(20);
    text()->setText(QStringLiteral("not saved"));
    // The entry must be seen first; otherwise the empty folder at the end could just mean that
    // none was ever written.
    QTRY_COMPARE(entries(folder()).size(), 1);
    // The close prompt answered No: the window goes, and its entry with it.
    ModalDriver answers({QStringLiteral("cmdNo")});
    QVERIFY(doc()->close());
    QVERIFY(answers.done());
    QTRY_VERIFY(entries(folder()).isEmpty());
}

void TstRecovery::restoresWithEncodingAndLineEnds()
{
    QVERIFY(QDir().mkpath(folder()));
    const QString textPath = absent(QStringLiteral("restored.txt"));
    const QString rtfPath = absent(QStringLiteral("restored.rtf"));
    const RecoveryEntry text = textEntry(textPath);
    const RecoveryEntry rich = rtfEntry(rtfPath, rtfPath);
    const RecoveryEntry untitled = rtfEntry(QStringLiteral("Document 7"), QString());
    // Entries must be in place before start(), because stale ones are looked for while the editor
    // starts. The ids 1 to 3 match the order in which the windows are expected below.
    TestEnv::writeFile(folder() + QLatin1Char('/') + entryName(gone(), 1), RecoveryFormat::serialize(text));
    TestEnv::writeFile(folder() + QLatin1Char('/') + entryName(gone(), 2), RecoveryFormat::serialize(rich));
    TestEnv::writeFile(folder() + QLatin1Char('/') + entryName(gone(), 3), RecoveryFormat::serialize(untitled));
    // A damaged one is not offered, and never stops the others.
    TestEnv::writeFile(folder() + QLatin1Char('/') + entryName(gone(), 4), RecoveryFormat::serialize(text).chopped(1));

    ModalDriver answers({QStringLiteral("cmdYes")});
    start();
    QVERIFY(answers.done());
    // One question covers all the entries together, so a single Yes restores the three.
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen()[0].title, QStringLiteral("Quillora - Recovery"));
    const QString question = answers.seen()[0].text;
    QVERIFY2(question.contains(textPath) && question.contains(rtfPath) && question.contains(QStringLiteral("Document 7")),
             qPrintable(question));
    // Pins the layout of the question, so an extra line for the damaged entry would fail here.
    QCOMPARE(question.count(QLatin1Char('\n')), 4);

    const QList<frmDocument *> docs = mdi->documents();
    // An untitled document takes the next number, as every new window does.
    QCOMPARE(captions(), (QStringList{QStringLiteral("Document 1"), textPath, rtfPath, QStringLiteral("Document 4")}));
    // Index 0 is the empty document of a normal start. The restored ones count as changed because
    // their text is not yet in any saved file, and closing them must ask.
    for (int i = 1; i < 4; ++i)
        QVERIFY(docs[i]->bChanged);
    QCOMPARE(docs[1]->rtfText->Text(), QStringLiteral("first\r\nsecond \u00e9\r\nthird\r\nlast"));
    for (frmDocument *d : {docs[2], docs[3]}) {
        QCOMPARE(d->rtfText->Text(), QStringLiteral("plain bold end"));
        // "plain " takes 6 characters, so 4 characters from there are the word "bold".
        d->rtfText->setSelStart(6);
        d->rtfText->setSelLength(4);
        QCOMPARE(d->rtfText->SelBold(), std::optional<bool>(true));
    }
    // Each restored window owns its entry now; the damaged one was put aside.
    QCOMPARE(entries(folder()).size(), 3);
    for (const QString &name : entries(folder()))
        QCOMPARE(RecoveryJournal::ownerOf(name), std::optional<ProcessIdentity>(ProcessIdentity::current()));
    QCOMPARE(QDir(folder() + QStringLiteral("/damaged")).entryList(QDir::Files).size(), 1);

    // Save writes where the file was, in its encoding, mark, line ends and odd last byte.
    mdi->mdiArea()->setActiveSubWindow(docs[1]);
    mdi->action("mnuFileSave")->trigger();
    QCOMPARE(TestEnv::readFile(textPath), TextCodec::encode(text.text(), text.format, text.lineEnds));
    QVERIFY(!docs[1]->bChanged);
    // Saving removes the saved document's entry, so three become two; the other two windows keep
    // theirs.
    QTRY_COMPARE(entries(folder()).size(), 2);
}

void TstRecovery::declinedEntriesArePutAside()
{
    QVERIFY(QDir().mkpath(folder()));
    const QString name = entryName(gone(), 1);
    TestEnv::writeFile(folder() + QLatin1Char('/') + name, RecoveryFormat::serialize(rtfEntry(QStringLiteral("Document 4"), QString())));
    ModalDriver answers({QStringLiteral("cmdNo")});
    start();
    QVERIFY(answers.done());
    QCOMPARE(captions(), QStringList{QStringLiteral("Document 1")});
    QVERIFY(entries(folder()).isEmpty());
    // Answering No moves the entry to a subfolder and does not delete it, so the text can still be
    // found by hand.
    QCOMPARE(QDir(folder() + QStringLiteral("/declined")).entryList(QDir::Files).size(), 1);
    stop();

    // Not asked again at the next start.
    ModalDriver again({QStringLiteral("cmdYes")});
    start();
    QCOMPARE(captions(), QStringList{QStringLiteral("Document 1")});
    // This driver would answer Yes if asked, which would also add a second window, so both checks
    // fail if the declined entry is offered again.
    QVERIFY(again.seen().isEmpty());
}

void TstRecovery::unwritableFolderTurnsRecoveryOff()
{
    // A process such as one run by root can write despite the mode bits, and then the failure this
    // test needs would not happen.
    if (!TestEnv::permissionsApply())
        QSKIP("file permissions do not apply to this process");
    QVERIFY(QDir().mkpath(folder()));
    // Reading and entering stay allowed, so the folder can be listed but no file can be created in
    // it.
    QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ModalDriver answers({QStringLiteral("cmdOk")});
    start();
    QVERIFY(answers.done());
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY2(answers.seen()[0].text.startsWith(QStringLiteral("Crash recovery is off: ") + folder()
                                                   + QStringLiteral(" cannot be written (Permission denied)")),
             qPrintable(answers.seen()[0].text));
    QVERIFY(!mdi->recoveryJournal().enabled());
    // The editor goes on, without a word more and without a journal.
    mdi->recoveryJournal().setIdleMilliseconds(10);
    ModalDriver more({QStringLiteral("cmdOk")});
    text()->setText(QStringLiteral("still editing"));
    // Twenty times the idle time, so an attempt to write, or a second message, would have come by
    // now.
    QTest::qWait(200);
    QVERIFY(more.seen().isEmpty());
    QCOMPARE(text()->Text(), QStringLiteral("still editing"));
    // Hidden files are included because the temporary files of a write have names that begin with
    // a dot.
    QVERIFY(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Write permission is given back so that cleanup can remove the folder.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QUILLORA_TEST_MAIN_WITH(QApplication, TstRecovery)

#include "tst_recovery.moc"
