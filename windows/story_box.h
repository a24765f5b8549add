// The finished-story box: white on blue, word-wrapped, scrolled when the text does not fit, and
// selectable and copyable, with a context menu that also saves the story.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

class QAction;
class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QPaintEvent;

namespace zt {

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

    // Between the text and the box's edges, where the focus frame is drawn.
    static constexpr int kInnerMargin = 4;

    StoryBox(QWidget* parent, const char* name, const QRect& place);

    // Shows the finished story from its top and lets the player Tab to it and read it.
    void ShowStory(std::string text);
    // The whole finished story, also the part past kShownBytes; "" until a story is shown.
    const std::string& Story() const { return story_; }
    // The story as it is copied, saved and printed: without the one space that the joined story
    // text always begins with, which only the box's edge would show.
    std::string_view KeptStory() const;

    // Copies the selection, or the whole story when nothing or everything shown is selected.
    void CopyStory();

    QAction* SaveTextAction() const { return saveText_; }
    QAction* SavePdfAction() const { return savePdf_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A dotted frame inside the box's edge says that it has the focus.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Adds the next part of a long story when the player has scrolled to the end of the shown one.
    void ShowMoreAtTheEnd();

    std::string story_;
    std::size_t shownBytes_ = 0;
    // Whether the part up to kShownBytes, the last one shown, is in the box.
    bool lastPartShown_ = false;
    bool finished_ = false;
    QAction* copy_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* saveText_ = nullptr;
    QAction* savePdf_ = nullptr;
};

// The start of `text` that the box shows: at most `limit` bytes, cut after a space where there is
// one in the last part, and never inside a UTF-8 character.
std::size_t ShownLength(const std::string& text, std::size_t limit);

}  // namespace zt
