#pragma once

#include "FileIO.h"
#include "TextCodec.h"
#include "rtf/RtfProperties.h"

#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class RichTextPages;
class TextSearch;

// The rich text control of every document window, of full screen and the hidden scratch buffer.
// Positions and lengths count characters from 0 with every line break counted as two (CR LF), as in
// Text; they are mapped to the document's own positions through the block structure, never by walking
// the text. Format reads give no value when the selection is mixed.
class RichTextBox : public QTextEdit
{
    Q_OBJECT

public:
    enum FileType { RtfFile = 0, TextFile = 1 };
    enum FindOption { WholeWord = 2, MatchCase = 4, NoHighlight = 8 };
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    // A run's baseline offset in twips is kept in the RTF codec's character format property next to
    // its vertical alignment (superscript above 0, subscript below); a run with only the alignment set
    // reads as DefaultCharOffset.
    static constexpr int CharOffsetProperty = rtf::CharOffsetProperty;
    static constexpr int DefaultCharOffset = 55;

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    QString Text() const;
    void setText(const QString &text);
    int TextLength() const; // WM_GETTEXTLENGTH

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text);

    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<bool> SelBullet() const;
    void setSelBullet(bool on);
    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString &name);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);
    std::optional<QColor> SelColor() const;
    void setSelColor(const QColor &color);
    // Baseline offset in twips: 0, -55 subscript, 55 superscript.
    std::optional<int> SelCharOffset() const;
    void setSelCharOffset(int twips);
    // Paragraph indents in twips.
    std::optional<int> SelIndent() const;
    void setSelIndent(int twips);
    std::optional<int> SelHangingIndent() const;
    void setSelHangingIndent(int twips);
    std::optional<int> SelAlignment() const;
    void setSelAlignment(int alignment);

    // In a document of line groups (LineGroups), makes each line of the groups the selection touches a
    // paragraph of its own, so that a paragraph command acts on the user's lines alone. Done inside the
    // caller's edit block (no undo step of its own); the selection and every position stay as they were.
    void splitLineGroups();

    // The control's default font.
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double points);

    // Progress of a long load, in thousandths (done of total); false stops the load.
    using LoadProgress = std::function<bool(qint64 done, qint64 total)>;

    // Throw AppError; a failed load leaves the content as it was, a failed save leaves the old file whole.
    // A file whose document would need more memory than is free is refused with error 7 (MemoryBudget).
    // With a progress, events are let through during the load; the progress stopping it, or the control
    // going meanwhile, gives false and leaves the content as it was. With a progress, a large plain text
    // is built off the event loop's thread (see PlainTextBuild), and a box that showed nothing shows the
    // text's first screen meanwhile.
    bool LoadFile(const QString &path, int type, const LoadProgress &progress = {});
    void SaveFile(const QString &path, int type);
    // The file LoadFile read or SaveFile wrote last (as it was named), and the version of it on disk that
    // was read or written; empty before either.
    const QString &filePath() const;
    const FileIO::FileStamp &fileStamp() const;
    // Replace the content as LoadFile does, from RTF or from decoded plain text with its format.
    void LoadRtf(const QByteArray &bytes);
    void LoadText(const DecodedText &text);
    // How the plain text was read (encoding, mark, line ends); kept for the next plain text save.
    const TextFormat &textFormat() const;
    void setTextFormat(const TextFormat &format);
    // The first character of the text that a plain text save in textFormat() cannot hold.
    std::optional<TextCodec::Unfit> PlainTextUnfit() const;

    // Position of the first match at or after start (up to end, -1 for the end of the text), or -1.
    // Selects the match.
    int Find(const QString &text, int start = 0, int end = -1, int options = 0);

    // Runs edit, changes spread over much of the text and made in one edit block, without laying the
    // changed text out at once: afterwards the text is laid out again as after a load, what is shown
    // first and the rest in the background. An Undo of that edit is done the same way. SelChange
    // follows. While edit runs, every paragraph of the document is one block (see ParagraphPieces), so
    // its document positions are those replaceAllHits gives.
    void largeEdit(const std::function<void()> &edit);
    // Where Replace All replaces (TextSearch::replaceAllHits), in the positions the document has while
    // largeEdit runs.
    std::vector<int> replaceAllHits(const TextSearch &search, const QString &replacement) const;
    // Replaces the whole content with a copy of source's (text, formatting, lists, tables and pictures, and
    // its default font), as one edit that Undo takes back. Both empty: nothing happens and no Change.
    void CopyContentFrom(const RichTextBox &source);

    void Undo();
    bool CanUndo() const;
    void Cut();
    void Copy();
    void Paste();
    void Clear(); // WM_CLEAR: deletes the selection

    int LineCount() const;                   // EM_GETLINECOUNT, at least 1
    int LineFromChar(int charIndex) const;   // EM_LINEFROMCHAR; -1 means the selection start
    int LineIndex(int line) const;           // EM_LINEINDEX; -1 means the caret's line; -1 when out of range
    // With word wrap the count is read from the layout in the background after a load or a change of
    // width; until then a paragraph not yet laid out counts one line. True once the count is exact.
    bool lineCountExact() const;

    // EM_SETTARGETDEVICE: (nullptr, 1) no wrap; (nullptr, 0) wrap at the control's width;
    // (device, width in twips) wrap where the device's page of that width would, with its font metrics.
    void SetTargetDevice(QPaintDevice *device, int lineWidthTwips);

    // EM_FORMATRANGE: renders characters from cpMin up to cpMax (-1 for the end) into pageRect (device
    // pixels of painter's device) and returns the first character that did not fit. With render false it
    // only measures. A null painter frees the cached layout.
    int FormatRange(QPainter *painter, const QRectF &pageRect, int cpMin, int cpMax, bool render = true);
    // What range formatting keeps between two pages (its slice of the document).
    RichTextPages &pageLayout() const;

    // Position mapping between the CR LF counting and the document's own positions.
    int toDocumentPosition(int position) const;
    int fromDocumentPosition(int documentPosition) const;

Q_SIGNALS:
    void Change();
    void SelChange();
    void KeyPress(int key);
    void MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // After a LoadFile or a SaveFile that succeeded.
    void FileTransferred();

protected:
    // The clipboard and drag data (see RichTextMime): RTF of our own codec first, and never a resource
    // from outside the document.
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;

    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A fresh document for a load, made ready for the control, and putting it in place of the current
    // one; inPieces when its long paragraphs are held in pieces already.
    std::unique_ptr<QTextDocument> newDocument() const;
    void prepareDocument(QTextDocument *doc) const;
    void installDocument(std::unique_ptr<QTextDocument> doc, const TextFormat &format, bool inPieces = false);
    // The first screen of a large text shown while it is built, and back to what was shown before.
    void showFirstScreen(std::unique_ptr<QTextDocument> screen);
    void dropFirstScreen();
    void releaseHeldKeys();

    void runLargeEdit(const std::function<void()> &edit, bool wholeParagraphs);

    class Private;
    Private *d;
};
