// The finished-story box. Laying out one long paragraph costs in proportion to its length, so a
// long story is shown a part at a time as the player scrolls, up to a bound and a note saying so,
// and the event loop stays free.
#include "windows/story_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "common/text.h"
#include "windows/classic_look.h"
#include "windows/window_words.h"

namespace zt {
namespace {

// In English; looked up at use.
const char* const kWaitingDescription =
    N_("The finished Zanytale appears here once every response is given");

// How far back from the limit a space is looked for, so that the cut falls between words.
constexpr std::size_t kWordSearch = 256;

// The sentence being read stands out from the blue without dimming any player's colour.
const QColor kReadingBackground(0, 0, 112);

QString CutNote(std::size_t hiddenBytes) {
    const std::size_t kibibytes = (hiddenBytes + 1023) / 1024;
    return "\n\n" + QFill(QTrN("[The story goes on for another {count} KiB, too long to show "
                               "here. Right-click and choose Save as text… to keep all of "
                               "it.]",
                               "[The story goes on for another {count} KiB, too long to show "
                               "here. Right-click and choose Save as text… to keep all of "
                               "it.]",
                               kibibytes),
                          {{"count", QLocale().toString(static_cast<qulonglong>(kibibytes))}});
}

// The gap between two players in the legend, and the underline's distance below the text.
constexpr int kLegendGap = 14;
constexpr int kLegendUnderlineDrop = 2;

// A line under a legend entry from `left` to `right` at `y`, drawn as the story box draws it.
void DrawUnderline(QPainter& painter, int left, int right, int y,
                   QTextCharFormat::UnderlineStyle style) {
    if (style == QTextCharFormat::WaveUnderline) {
        QPainterPath wave(QPointF(left, y));
        for (int x = left; x < right; x += 2)
            wave.lineTo(x + 2, y + ((x - left) / 2 % 2 == 0 ? 2 : 0));
        painter.drawPath(wave);
        return;
    }
    const std::map<QTextCharFormat::UnderlineStyle, Qt::PenStyle> pens{
        {QTextCharFormat::DashUnderline, Qt::DashLine},
        {QTextCharFormat::DotLine, Qt::DotLine},
        {QTextCharFormat::DashDotLine, Qt::DashDotLine},
        {QTextCharFormat::DashDotDotLine, Qt::DashDotDotLine}};
    QPen pen = painter.pen();
    const auto found = pens.find(style);
    pen.setStyle(found == pens.end() ? Qt::SolidLine : found->second);
    painter.setPen(pen);
    painter.drawLine(left, y, right, y);
}

// An underline style as the legend says it.
QString LineName(QTextCharFormat::UnderlineStyle style) {
    switch (style) {
        case QTextCharFormat::DashUnderline:
            return QTr("dashed line");
        case QTextCharFormat::DotLine:
            return QTr("dotted line");
        case QTextCharFormat::DashDotLine:
            return QTr("dot-dash line");
        case QTextCharFormat::DashDotDotLine:
            return QTr("dot-dot-dash line");
        case QTextCharFormat::WaveUnderline:
            return QTr("wavy line");
        default:
            return QTr("solid line");
    }
}

}  // namespace

QString ColourAndLine(const QColor& colour, QTextCharFormat::UnderlineStyle underline) {
    const auto slot = std::find(kPlayerColours.begin(), kPlayerColours.end(), colour);
    const QString colourName =
        slot == kPlayerColours.end()
            ? colour.name()
            : QTr(kPlayerColourNames[static_cast<std::size_t>(slot - kPlayerColours.begin())]);
    // TRANSLATORS: how a player's words are marked in the story, as "amber, dashed line".
    return QFill(QTr("{colour}, {line}"), {{"colour", colourName}, {"line", LineName(underline)}});
}

QString KeyEntry(const QString& player, const QColor& colour,
                 QTextCharFormat::UnderlineStyle underline) {
    // TRANSLATORS: a player's entry in the key to the marks, as "Ana: amber, dashed line".
    return QFill(QTr("{name}: {marks}"),
                 {{"name", IsolatedText(player)}, {"marks", ColourAndLine(colour, underline)}});
}

WhoSaidWhatLegend::WhoSaidWhatLegend(QWidget* parent, const QRect& place) : QWidget(parent) {
    setObjectName("lblLegend");
    setGeometry(place);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBlue);
    setPalette(colours);
    hide();  // until there is a story to be the key to
}

void WhoSaidWhatLegend::ShowPlayers(std::vector<QString> players) {
    players_ = std::move(players);
    QStringList entries;
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (players_[i].isEmpty()) continue;
        entries.append(KeyEntry(players_[i], kPlayerColours[i % kPlayerColours.size()],
                                kPlayerUnderlines[i % kPlayerUnderlines.size()]));
    }
    setAccessibleName(QTr("Who said what: each player's words in their colour and underline"));
    // TRANSLATORS: between two players' entries in the key to the marks.
    setAccessibleDescription(entries.join(QTr("; ")));
    setVisible(!entries.empty());
    update();
}

void WhoSaidWhatLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2 - 1;
    int left = StoryBox::kInnerMargin;
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (players_[i].isEmpty()) continue;  // a free colour slot
        const int width = metrics.horizontalAdvance(players_[i]);
        painter.setPen(QPen(kPlayerColours[i % kPlayerColours.size()], 1));
        painter.drawText(left, baseline, players_[i]);
        DrawUnderline(painter, left, left + width, baseline + kLegendUnderlineDrop,
                      kPlayerUnderlines[i % kPlayerUnderlines.size()]);
        left += width + kLegendGap;
    }
}

std::size_t ShownLength(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
    const std::size_t space = text.rfind(' ', cut);
    if (space != std::string::npos && space + kWordSearch >= cut && space > 0) cut = space + 1;
    return cut;
}

namespace {

// The underline styles as Qt's own text widgets name them to screen readers.
QString UnderlineName(QTextCharFormat::UnderlineStyle style) {
    switch (style) {
        case QTextCharFormat::DashUnderline:
            return "dashed";
        case QTextCharFormat::DotLine:
            return "dotted";
        case QTextCharFormat::DashDotLine:
            return "dot-dash";
        case QTextCharFormat::DashDotDotLine:
            return "dot-dot-dash";
        case QTextCharFormat::WaveUnderline:
            return "wave";
        default:
            return "solid";
    }
}

// `value` as a text attribute's value: the characters that part names from values and
// attributes from each other are escaped with a backslash, as screen readers read them.
QString EscapedAttribute(QString value) {
    for (const QString special : {"\\", ":", ";", ",", "="}) value.replace(special, "\\" + special);
    return value;
}

// The story box to screen readers: its text and caret as the box has them, but read a word, line
// or sentence at a time each player's word is followed by their name, "wobbly (Ana)", since
// screen readers speak text and leave colours and underlines unsaid.
class AccessibleStoryBox : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleStoryBox(StoryBox& box)
        : QAccessibleWidget(&box, QAccessible::EditableText), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = state.multiLine = state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? box_.ShownInFull() : QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = box_.textCursor();
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return box_.textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) setCursorPosition(cursorPosition());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        box_.ShowThrough(std::max(startOffset, endOffset));
        QTextCursor cursor = box_.textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        box_.setTextCursor(cursor);
    }
    int cursorPosition() const override { return box_.textCursor().position(); }
    void setCursorPosition(int position) override {
        box_.ShowThrough(position);
        QTextCursor cursor = box_.textCursor();
        cursor.setPosition(position);
        box_.setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override {
        return box_.ShownInFull().mid(startOffset, endOffset - startOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        if (boundary == QAccessible::LineBoundary) {
            // The line as wrapped on the screen, as the arrow keys go through it.
            box_.ShowThrough(offset + 1);
            QTextCursor line(box_.document());
            line.setPosition(std::clamp(offset, 0, characterCount()));
            line.movePosition(QTextCursor::StartOfLine);
            *startOffset = line.position();
            line.movePosition(QTextCursor::EndOfLine);
            *endOffset = line.position();
        } else {
            const QString plain =
                QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
            if (boundary == QAccessible::CharBoundary) return plain;
        }
        return SpokenText(*startOffset, *endOffset);
    }
    int characterCount() const override { return static_cast<int>(box_.ShownInFull().size()); }

    QRect characterRect(int offset) const override {
        box_.ShowThrough(offset + 1);
        QTextCursor cursor(box_.document());
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        const QRect caret = box_.cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        return {box_.viewport()->mapToGlobal(caret.topLeft()),
                QSize(box_.fontMetrics().horizontalAdvance(character), caret.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box_.cursorForPosition(box_.viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        setSelection(0, startIndex, endIndex);
        box_.ensureCursorVisible();
    }

    // A player's word is bold and underlined in their colour and says who said it; the text
    // between is plain.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        for (const ColouredSpan& mark : box_.ShownMarks()) {
            const auto markEnd = static_cast<int>(mark.start + mark.length);
            if (markEnd <= offset) {
                *startOffset = markEnd;
                continue;
            }
            if (mark.start > offset) {
                *endOffset = static_cast<int>(mark.start);
                break;
            }
            *startOffset = static_cast<int>(mark.start);
            *endOffset = markEnd;
            return QString(
                       "font-weight:bold;color:rgb(%1,%2,%3);text-underline-style:%4;"
                       "text-underline-type:single;said-by:%5;")
                .arg(mark.colour.red())
                .arg(mark.colour.green())
                .arg(mark.colour.blue())
                .arg(UnderlineName(mark.underline))
                .arg(EscapedAttribute(mark.name));
        }
        return {};
    }

  private:
    // The shown text from `startOffset` to `endOffset`, each player's word in it followed by
    // their name.
    QString SpokenText(int startOffset, int endOffset) const {
        const QString& shown = box_.ShownInFull();
        QString spoken;
        qsizetype from = startOffset;
        for (const ColouredSpan& mark : box_.ShownMarks()) {
            const qsizetype markEnd = std::min<qsizetype>(mark.start + mark.length, endOffset);
            if (mark.start >= endOffset) break;
            if (markEnd <= from) continue;
            spoken += shown.mid(from, markEnd - from) + " (" + mark.name + ")";
            from = markEnd;
        }
        return spoken + shown.mid(from, endOffset - from);
    }

    StoryBox& box_;
};

QAccessibleInterface* AccessibleFor(const QString& /*className*/, QObject* object) {
    auto* box = dynamic_cast<StoryBox*>(object);
    return box != nullptr ? new AccessibleStoryBox(*box) : nullptr;
}

}  // namespace

StoryBox::StoryBox(QWidget* parent, const char* name, const QRect& place) : QPlainTextEdit(parent) {
    // Installed once, before any box is asked for; a box is asked for once it is built.
    static const bool accessible = (QAccessible::installFactory(AccessibleFor), true);
    static_cast<void>(accessible);
    setObjectName(name);
    setGeometry(place);
    setFrameStyle(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Shaping changes nothing a reader sees in plain Latin text and doubles what laying out a
    // long story costs; the scripts that need it are still shaped.
    QFont unshaped = font();
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    setFont(unshaped);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The text keeps clear of the box's edges, and of the focus frame drawn inside them.
    document()->setDocumentMargin(kInnerMargin);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kBlue);
    colours.setColor(QPalette::Text, kWhite);
    setPalette(colours);
    // Nothing to read before the story is finished, so the box stays out of the Tab order.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QTr("Finished story"));
    setAccessibleDescription(QTr(kWaitingDescription));

    copy_ = new QAction(QTr("&Copy"), this);
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, &StoryBox::CopyStory);
    selectAll_ = new QAction(QTr("Select &All"), this);
    selectAll_->setShortcut(QKeySequence::SelectAll);
    connect(selectAll_, &QAction::triggered, this, &QPlainTextEdit::selectAll);
    saveText_ = new QAction(QTr("Save as &text…"), this);
    saveText_->setObjectName("actSaveText");
    savePdf_ = new QAction(QTr("Save as &PDF…"), this);
    savePdf_->setObjectName("actSavePdf");
    whoSaidWhat_ = new QAction(QTr("Show &who said what"), this);
    whoSaidWhat_->setObjectName("actWhoSaidWhat");
    whoSaidWhat_->setCheckable(true);
    whoSaidWhat_->setChecked(true);
    whoSaidWhat_->setEnabled(false);
    connect(whoSaidWhat_, &QAction::toggled, this, &StoryBox::PaintMarks);
    readWhoSaidWhat_ = new QAction(QTr("&Read who said what…"), this);
    readWhoSaidWhat_->setObjectName("actReadWhoSaidWhat");
    readWhoSaidWhat_->setEnabled(false);
    connect(readWhoSaidWhat_, &QAction::triggered, this, &StoryBox::ShowWhoSaidWhatList);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StoryBox::ShowMoreAtTheEnd);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &StoryBox::ShowMoreAtTheCursor);
}

void StoryBox::ShowStory(std::string text, std::vector<SaidBy> answers,
                         std::vector<QString> players) {
    marks_.clear();
    // Byte places become UTF-16 ones in one pass over the text, answer after answer.
    std::size_t byte = 0;
    qsizetype unit = 0;
    const auto unitAt = [&](std::size_t to) {
        unit += QString::fromUtf8(text.data() + byte, static_cast<qsizetype>(to - byte)).size();
        byte = to;
        return unit;
    };
    for (const SaidBy& answer : answers) {
        const qsizetype start = unitAt(answer.span.start);
        const qsizetype end = unitAt(answer.span.start + answer.span.length);
        marks_.push_back({start, end - start, kPlayerColours[answer.player % kPlayerColours.size()],
                          players.at(answer.player),
                          kPlayerUnderlines[answer.player % kPlayerUnderlines.size()]});
    }
    ShowText(std::move(text));
}

void StoryBox::ShowStory(std::string text) {
    marks_.clear();
    ShowText(std::move(text));
}

void StoryBox::ShowText(std::string text) {
    story_ = std::move(text);
    finished_ = true;
    const std::size_t lastShown = ShownLength(story_, kShownBytes);
    shownInFull_ =
        QString::fromUtf8(story_.data(), static_cast<qsizetype>(lastShown)) + NoteAfter(lastShown);
    shownBytes_ = ShownLength(story_, kChunkBytes);
    lastPartShown_ = false;
    setPlainText(QString::fromUtf8(story_.data(), static_cast<qsizetype>(shownBytes_)));
    marksPainted_ = false;  // the text set anew carries no format
    whoSaidWhat_->setEnabled(!marks_.empty());
    readWhoSaidWhat_->setEnabled(!marks_.empty());
    PaintMarks();
    verticalScrollBar()->setValue(0);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(
        QTr("The finished Zanytale: use the arrow keys to read it, Ctrl+C copies it, and the "
            "context menu also saves it"));
    QAccessibleEvent shownEvent(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&shownEvent);
}

void StoryBox::ShowMoreAtTheEnd() {
    const QScrollBar& bar = *verticalScrollBar();
    const bool atTheEnd = bar.value() >= bar.maximum() - bar.pageStep() / 2;
    if (atTheEnd) ShowMore();
}

void StoryBox::ShowMore() {
    if (shownBytes_ >= story_.size() || lastPartShown_) return;
    const std::size_t limit = std::min(shownBytes_ + kChunkBytes, kShownBytes);
    // The part is cut between words, so it may end a little short of the bound; reaching for the
    // bound is what makes it the last part, the one that carries the note.
    lastPartShown_ = limit >= kShownBytes;
    const std::size_t end = ShownLength(story_, limit);
    QString more =
        QString::fromUtf8(story_.data() + shownBytes_, static_cast<qsizetype>(end - shownBytes_));
    if (lastPartShown_) more += NoteAfter(end);
    shownBytes_ = end;
    // The player's cursor at the end of what was shown would be carried to the end of the new part.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(more);
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor kept(document());
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(kept);
    }
    PaintMarks();
}

QString StoryBox::NoteAfter(std::size_t shown) const {
    return shown < story_.size() ? CutNote(story_.size() - shown) : QString();
}

void StoryBox::ShowThrough(qsizetype position) {
    while (document()->characterCount() - 1 < position && shownBytes_ < story_.size() &&
           !lastPartShown_) {
        ShowMore();
    }
}

void StoryBox::ShowMoreAtTheCursor() {
    QTextCursor below = textCursor();
    if (!below.movePosition(QTextCursor::Down)) ShowMore();
}

void StoryBox::PaintMarks() {
    // Formats set lay the text out again, so a story with no marks, none painted, is left alone.
    if (marks_.empty() && !marksPainted_) return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    marksPainted_ = false;
    if (!ShowsWhoSaidWhat()) return;
    marksPainted_ = !marks_.empty();
    const qsizetype shown = document()->characterCount() - 1;
    for (const ColouredSpan& mark : marks_) {
        if (mark.start >= shown) break;
        QTextCharFormat said;
        said.setForeground(mark.colour);
        // Bold and underlined, each player's line drawn differently, so that the marks do not
        // rest on colour alone.
        said.setFontWeight(QFont::Bold);
        said.setUnderlineStyle(mark.underline);
        said.setUnderlineColor(mark.colour);
        cursor.setPosition(static_cast<int>(mark.start));
        cursor.setPosition(static_cast<int>(std::min(mark.start + mark.length, shown)),
                           QTextCursor::KeepAnchor);
        cursor.setCharFormat(said);
    }
}

std::span<const ColouredSpan> StoryBox::ShownMarks() const {
    if (!ShowsWhoSaidWhat()) return {};
    return marks_;
}

std::vector<ColouredSpan> StoryBox::KeptMarks() const {
    if (!ShowsWhoSaidWhat()) return {};
    // Story() begins with the space that KeptStory() leaves out.
    const qsizetype dropped = story_.starts_with(' ') ? 1 : 0;
    std::vector<ColouredSpan> kept = marks_;
    for (ColouredSpan& mark : kept) mark.start -= dropped;
    return kept;
}

void StoryBox::SetMenuActions(std::vector<QAction*> actions) {
    windowActions_ = std::move(actions);
}

void StoryBox::MarkSentence(std::optional<SentenceSpan> span) {
    if (!span) {
        setExtraSelections({});
        return;
    }
    ShowThrough(span->start + span->length);
    QTextEdit::ExtraSelection reading;
    reading.cursor = QTextCursor(document());
    reading.cursor.setPosition(static_cast<int>(span->start));
    reading.cursor.setPosition(
        std::min(static_cast<int>(span->start + span->length), document()->characterCount() - 1),
        QTextCursor::KeepAnchor);
    reading.format.setBackground(kReadingBackground);
    setExtraSelections({reading});
    QTextCursor view = reading.cursor;
    view.setPosition(reading.cursor.selectionEnd());
    setTextCursor(view);
    ensureCursorVisible();
}

std::vector<QString> StoryBox::WhoSaidWhatLines() const {
    const QString story = QString::fromUtf8(story_.data(), static_cast<qsizetype>(story_.size()));
    std::vector<QString> lines;
    lines.reserve(marks_.size());
    for (const ColouredSpan& mark : marks_) {
        // TRANSLATORS: a line of "Who said what": a player's name and the words they gave.
        lines.push_back(QFill(QTr("{name}: {words}"),
                              {{"name", IsolatedText(mark.name)},
                               {"words", IsolatedText(story.mid(mark.start, mark.length))}}));
    }
    return lines;
}

void StoryBox::ShowWhoSaidWhatList() {
    QDialog dialog(this);
    dialog.setObjectName("dlgWhoSaidWhat");
    dialog.setWindowTitle(QTr("Who said what"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("lstWhoSaidWhat");
    list->setAccessibleName(QTr("Who said what, in story order"));
    for (const QString& line : WhoSaidWhatLines()) list->addItem(line);
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(360, 300);
    list->setFocus();
    dialog.exec();
}

QString StoryBox::NameAt(const QPoint& point) const {
    const QTextCursor near = cursorForPosition(point);
    // The cursor falls between characters: the one under the point is before it or after it.
    const qsizetype under =
        near.position() - (point.x() < cursorRect(near).left() && near.position() > 0 ? 1 : 0);
    for (const ColouredSpan& mark : marks_) {
        if (under >= mark.start && under < mark.start + mark.length) return mark.name;
    }
    return {};
}

bool StoryBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && ShowsWhoSaidWhat()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString name = NameAt(help->pos());
        if (!name.isEmpty()) {
            QToolTip::showText(help->globalPos(), name, viewport());
            return true;
        }
    }
    return QPlainTextEdit::viewportEvent(event);
}

void StoryBox::Clear() {
    story_.clear();
    shownInFull_.clear();
    marks_.clear();
    shownBytes_ = 0;
    lastPartShown_ = false;
    finished_ = false;
    whoSaidWhat_->setEnabled(false);
    readWhoSaidWhat_->setEnabled(false);
    setExtraSelections({});
    setPlainText({});
    marksPainted_ = false;
    setToolTip({});
    if (hasFocus()) focusNextChild();
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(QTr(kWaitingDescription));
    QAccessibleEvent clearedEvent(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&clearedEvent);
}

double StoryBox::FillingPoints(double smallest) const {
    QTextDocument laidOut;
    laidOut.setDocumentMargin(kInnerMargin);
    laidOut.setDefaultTextOption(document()->defaultTextOption());
    laidOut.setPlainText(toPlainText());
    laidOut.setTextWidth(contentsRect().width());
    const auto fits = [&](double points) {
        QFont font = this->font();
        font.setPointSizeF(points);
        laidOut.setDefaultFont(font);
        return laidOut.size().height() <= contentsRect().height();
    };
    // Halving the range of sizes until it is narrower than a quarter point.
    double low = smallest;
    double high = StoryBox::kLargestFillingPoints;
    if (!fits(low)) return low;
    while (high - low > 0.25) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

std::string_view StoryBox::KeptStory() const {
    const std::string_view kept = story_;
    return kept.starts_with(' ') ? kept.substr(1) : kept;
}

void StoryBox::CopyStory() {
    if (copied_) copied_();
    const QTextCursor selection = textCursor();
    const bool all =
        !selection.hasSelection() || (selection.selectionStart() == 0 &&
                                      selection.selectionEnd() >= document()->characterCount() - 1);
    if (all) {
        const std::string_view kept = KeptStory();
        QApplication::clipboard()->setText(
            QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())));
        return;
    }
    QString part = selection.selectedText();
    part.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QApplication::clipboard()->setText(part);
}

void StoryBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName("mnuStory");
    for (QAction* action : {copy_, selectAll_, saveText_, savePdf_}) action->setEnabled(finished_);
    menu.addAction(copy_);
    menu.addAction(selectAll_);
    menu.addSeparator();
    menu.addAction(saveText_);
    menu.addAction(savePdf_);
    if (whoSaidWhat_->isEnabled()) {
        menu.addSeparator();
        menu.addAction(whoSaidWhat_);
        menu.addAction(readWhoSaidWhat_);
    }
    if (!windowActions_.empty()) menu.addSeparator();
    for (QAction* action : windowActions_) menu.addAction(action);
    menu.exec(event->globalPos());
}

void StoryBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(kWhite, 1, Qt::DotLine));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
}

void StoryBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void StoryBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void StoryBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyStory();
        return;
    }
    // Ctrl+End goes to the end of all that the box shows, not of the parts shown so far.
    if (event->matches(QKeySequence::MoveToEndOfDocument) ||
        event->matches(QKeySequence::SelectEndOfDocument)) {
        ShowThrough(shownInFull_.size());
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace zt
