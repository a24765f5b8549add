// The finished-story box. Laying out one long paragraph costs in proportion to its length, so a
// long story is shown a part at a time as the player scrolls, up to a bound and a note saying so,
// and the event loop stays free.
#include "windows/story_box.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <utility>

#include "windows/classic_look.h"

namespace zt {
namespace {

// How far back from the limit a space is looked for, so that the cut falls between words.
constexpr std::size_t kWordSearch = 256;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

QString CutNote(std::size_t hiddenBytes) {
    return QString(
               "\n\n[The story goes on for another %L1 KiB, too long to show here. "
               "Right-click and choose Save as text\u2026 to keep all of it.]")
        .arg((hiddenBytes + 1023) / 1024);
}

}  // namespace

std::size_t ShownLength(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    while (cut > 0 && IsContinuationByte(text[cut])) --cut;
    const std::size_t space = text.rfind(' ', cut);
    if (space != std::string::npos && space + kWordSearch >= cut && space > 0) cut = space + 1;
    return cut;
}

StoryBox::StoryBox(QWidget* parent, const char* name, const QRect& place) : QPlainTextEdit(parent) {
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
    setAccessibleName("Finished story");
    setAccessibleDescription("The finished Zanytale appears here once every response is given");

    copy_ = new QAction("&Copy", this);
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, &StoryBox::CopyStory);
    selectAll_ = new QAction("Select &All", this);
    selectAll_->setShortcut(QKeySequence::SelectAll);
    connect(selectAll_, &QAction::triggered, this, &QPlainTextEdit::selectAll);
    saveText_ = new QAction("Save as &text\u2026", this);
    saveText_->setObjectName("actSaveText");
    savePdf_ = new QAction("Save as &PDF\u2026", this);
    savePdf_->setObjectName("actSavePdf");
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StoryBox::ShowMoreAtTheEnd);
}

void StoryBox::ShowStory(std::string text) {
    story_ = std::move(text);
    finished_ = true;
    shownBytes_ = ShownLength(story_, kChunkBytes);
    lastPartShown_ = false;
    setPlainText(QString::fromUtf8(story_.data(), static_cast<qsizetype>(shownBytes_)));
    verticalScrollBar()->setValue(0);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(
        "The finished Zanytale: use the arrow keys to read it, Ctrl+C copies "
        "it, and the context menu also saves it");
    QAccessibleEvent shownEvent(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&shownEvent);
}

void StoryBox::ShowMoreAtTheEnd() {
    const QScrollBar& bar = *verticalScrollBar();
    const bool atTheEnd = bar.value() >= bar.maximum() - bar.pageStep() / 2;
    if (!atTheEnd || shownBytes_ >= story_.size() || lastPartShown_) return;
    const std::size_t limit = std::min(shownBytes_ + kChunkBytes, kShownBytes);
    // The part is cut between words, so it may end a little short of the bound; reaching for the
    // bound is what makes it the last part, the one that carries the note.
    lastPartShown_ = limit >= kShownBytes;
    const std::size_t end = ShownLength(story_, limit);
    QString more =
        QString::fromUtf8(story_.data() + shownBytes_, static_cast<qsizetype>(end - shownBytes_));
    if (lastPartShown_ && end < story_.size()) more += CutNote(story_.size() - end);
    shownBytes_ = end;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(more);
}

std::string_view StoryBox::KeptStory() const {
    const std::string_view kept = story_;
    return kept.starts_with(' ') ? kept.substr(1) : kept;
}

void StoryBox::CopyStory() {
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
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace zt
