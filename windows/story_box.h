// The finished-story box: white on blue, word-wrapped, scrolled when the text does not fit, and
// selectable and copyable, with a context menu that also saves the story; it can mark who gave
// each word and the sentence being read aloud.
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCharFormat>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/story_view.h"
#include "language/translate.h"
#include "windows/read_aloud.h"

class QAction;
class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QPaintEvent;

namespace zt {

// The players' colours: near the Okabe-Ito hues in their order (orange, sky blue, bluish green,
// yellow, blue, vermillion, reddish purple, grey), lightened to 4.5:1 on the box's blue, spread
// so that the three common kinds of colour blindness still tell them apart from each other, the
// white text and the blue, and in four steps of lightness, two colours a step, so that lightness
// alone sorts them too.
inline const std::array<QColor, 8> kPlayerColours{
    QColor(0xff, 0xbd, 0x02), QColor(0x00, 0xd0, 0xfe), QColor(0x78, 0xff, 0xcc),
    QColor(0xff, 0xfa, 0x2c), QColor(0xc5, 0xec, 0xff), QColor(0xf9, 0xd0, 0x92),
    QColor(0xd9, 0xae, 0xda), QColor(0xc7, 0xcf, 0xc5)};
// Each colour's name, as the legend gives it to a screen reader and on paper.
// In English; looked up at use.
inline const std::array<const char*, 8> kPlayerColourNames{
    N_("amber"),     N_("sky blue"), N_("mint green"), N_("yellow"),
    N_("pale blue"), N_("peach"),    N_("pink"),       N_("grey")};
// The players' underlines, so that the marks rest on neither colour nor its names alone.
inline const std::array<QTextCharFormat::UnderlineStyle, 8> kPlayerUnderlines{
    QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline,
    QTextCharFormat::DotLine,         QTextCharFormat::WaveUnderline,
    QTextCharFormat::DashDotLine,     QTextCharFormat::DashDotDotLine,
    QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline};

// A colour and an underline in words, "amber, solid line"; a colour of no player's slot is named
// by its hex code.
QString ColourAndLine(const QColor& colour, QTextCharFormat::UnderlineStyle underline);
// Who a colour and an underline stand for, in words: "Ana: amber, solid line", the name isolated.
QString KeyEntry(const QString& player, const QColor& colour,
                 QTextCharFormat::UnderlineStyle underline);

// One player's answer in the finished story: `span` in bytes of its UTF-8 text.
struct SaidBy {
    AnswerSpan span;
    std::size_t player = 0;  // the player's colour slot: into the names and kPlayerColours
};

// A stretch of the text marked in a colour: `length` UTF-16 code units from `start`.
struct ColouredSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    QColor colour;
    QString name;  // the player who said it
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::SingleUnderline;
};

// Each player's name in their colour over their underline, on the story box's blue: the key to
// the marks, under the story in together mode. A screen reader hears each name with its colour
// and line in words.
class WhoSaidWhatLegend : public QWidget {
  public:
    WhoSaidWhatLegend(QWidget* parent, const QRect& place);
    // Each player's name at their colour slot; "" for a slot no player holds.
    void ShowPlayers(std::vector<QString> players);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QString> players_;
};

class StoryBox : public QPlainTextEdit {
  public:
    // A long story shows this much at once, a few screenfuls at the smallest type, and the same
    // again each time the player scrolls to the end of what is shown. The finished story's first
    // paint lays all of it out, so it is kept to what the box needs at first.
    static constexpr std::size_t kChunkBytes = 4 * 1024;
    // A story longer than this, in bytes, ends in a note once it is all scrolled through; copy and
    // save keep it all. Laying out one long paragraph costs in proportion to its length, so this
    // bounds what a scroll or a type-size step can cost.
    static constexpr std::size_t kShownBytes = 32 * 1024;

    // The largest type a full screen is filled with: a word or two would otherwise be drawn as
    // big as the screen.
    static constexpr double kLargestFillingPoints = 200;

    // Between the text and the box's edges, where the focus frame is drawn.
    static constexpr int kInnerMargin = 4;

    StoryBox(QWidget* parent, const char* name, const QRect& place);

    // Shows the finished story from its top and lets the player Tab to it and read it.
    void ShowStory(std::string text);
    // The same, knowing who said what: `answers` in story order, each by one of `players`. The
    // marks are shown while Show who said what is checked, as it is from the start.
    void ShowStory(std::string text, std::vector<SaidBy> answers, std::vector<QString> players);
    // Back to the empty box of a story not yet finished.
    void Clear();
    // The largest type size, from `smallest` up, in which what is shown fits the box unscrolled.
    double FillingPoints(double smallest) const;
    // The whole finished story, also the part past kShownBytes; "" until a story is shown.
    const std::string& Story() const { return story_; }
    // All that the box shows once scrolled through: the story up to kShownBytes, and the note
    // where it is cut. Screen readers are given all of it, though it is shown a part at a time.
    const QString& ShownInFull() const { return shownInFull_; }
    // Shows the parts of a long story up to `position` of ShownInFull().
    void ShowThrough(qsizetype position);
    // The story as it is copied, saved and printed: without the one space that the joined story
    // text always begins with, which only the box's edge would show.
    std::string_view KeptStory() const;

    // Copies the selection, or the whole story when nothing or everything shown is selected.
    void CopyStory();
    // `copied` is called each time the story, or part of it, is copied.
    void WhenCopied(std::function<void()> copied) { copied_ = std::move(copied); }

    QAction* SaveTextAction() const { return saveText_; }
    QAction* SavePdfAction() const { return savePdf_; }
    // "Show &who said what", checkable, enabled while the story shown knows who said what.
    QAction* WhoSaidWhatAction() const { return whoSaidWhat_; }
    // "&Read who said what…": a list of each answer after its player's name, in story order,
    // for a screen reader to go through line by line.
    QAction* ReadWhoSaidWhatAction() const { return readWhoSaidWhat_; }
    // The lines that list gives: "Ana: wobbly".
    std::vector<QString> WhoSaidWhatLines() const;
    bool ShowsWhoSaidWhat() const { return whoSaidWhat_->isEnabled() && whoSaidWhat_->isChecked(); }
    // The players' words as marked now, in UTF-16 positions of KeptStory(); none while unmarked.
    std::vector<ColouredSpan> KeptMarks() const;
    // The same in the positions of the text shown, in story order.
    std::span<const ColouredSpan> ShownMarks() const;

    // The window's own commands, put at the end of the context menu in place of any before.
    void SetMenuActions(std::vector<QAction*> actions);

    // Marks the sentence at `span`, in the positions of Story(), and brings it into view; nothing
    // clears the mark. The part of a long story it lies in is shown first.
    void MarkSentence(std::optional<SentenceSpan> span);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A dotted frame inside the box's edge says that it has the focus.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Over a player's word, the tooltip names the player.
    bool viewportEvent(QEvent* event) override;

  private:
    void ShowText(std::string text);
    // Adds the next part of a long story when the player has scrolled to the end of the shown one.
    void ShowMoreAtTheEnd();
    // Adds the next part of a long story, up to kShownBytes and the note.
    void ShowMore();
    // The keyboard has brought the cursor to the last line of what is shown: the next part follows.
    void ShowMoreAtTheCursor();
    // The note that ends a story cut after `shown` bytes; "" for one shown whole.
    QString NoteAfter(std::size_t shown) const;
    // Colours the players' words in what is shown, or takes the colours off.
    void PaintMarks();
    // The player who said the character under `point` of the viewport, or "".
    QString NameAt(const QPoint& point) const;
    void ShowWhoSaidWhatList();

    std::string story_;
    QString shownInFull_;
    std::size_t shownBytes_ = 0;
    // Whether the part up to kShownBytes, the last one shown, is in the box.
    bool lastPartShown_ = false;
    bool finished_ = false;
    QAction* copy_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* saveText_ = nullptr;
    QAction* savePdf_ = nullptr;
    QAction* whoSaidWhat_ = nullptr;
    QAction* readWhoSaidWhat_ = nullptr;
    std::vector<QAction*> windowActions_;
    std::function<void()> copied_;
    // The players' words, in UTF-16 positions of Story().
    std::vector<ColouredSpan> marks_;
    bool marksPainted_ = false;  // some of the text carries a mark's format
};

// The start of `text` that the box shows: at most `limit` bytes, cut after a space where there is
// one in the last part, and never inside a UTF-8 character.
std::size_t ShownLength(const std::string& text, std::size_t limit);

}  // namespace zt
