#pragma once

#include "TextCodec.h"
#include "rtf/RtfProperties.h"

#include <QTextEdit>
#include <functional>
#include <optional>

class QPainter;
class QPaintDevice;
class RichTextPages;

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

    // The control's default font.
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double points);

    // Throw AppError; a failed load leaves the content as it was, a failed save leaves the old file whole.
    // A large plain text is built while the event loop runs (see PlainTextBuild): the box shows the
    // text's first screen meanwhile if it showed nothing, and a progress dialog shows after a while,
    // whose Cancel ends the load with AppError::CancelSelected.
    void LoadFile(const QString &path, int type);
    // How long such a load runs before its progress dialog shows (a second unless set).
    void setLoadProgressDelay(int ms);
    void SaveFile(const QString &path, int type) const;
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
    // follows.
    void largeEdit(const std::function<void()> &edit);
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

protected:
    // The clipboard and drag data (see RichTextMime): RTF of our own codec first, and never a resource
    // from outside the document.
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class Private;
    Private *d;
};
