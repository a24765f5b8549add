// A story's author line and story lines as play reads them, and the way back from a byte of the
// joined story to the file's own line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

// The file's first line holds the title, the second the author: the story begins on line 3.
inline constexpr int kFirstStoryLine = 3;

struct FilePosition {
    int line = 0;    // from 1, as the file counts its lines
    int column = 0;  // in characters from 1
};

// The story lines are joined with a space before every line, so that a line end counts as one
// space.
struct StoryText {
    StoryText() = default;
    // From the author line and then the story lines; implicit, so that lines stand for a story.
    StoryText(std::vector<std::string> lines);
    // Joins one more story line on.
    void AddStoryLine(std::string_view line) {
        story += ' ';
        lineStarts.push_back(static_cast<std::uint32_t>(story.size()));
        story += line;
    }

    // The file line that holds byte `offset` of the story; a joining space belongs to the line
    // it comes before.
    int LineOf(std::size_t offset) const;
    FilePosition PositionOf(std::size_t offset) const;

    std::string author;
    std::string story;
    // Where each story line's own text begins in `story`. Stories stay far below 4 GiB.
    std::vector<std::uint32_t> lineStarts;
};

// The file line that holds byte `offset` of a story whose lines start at `lineStarts`.
int LineOfOffset(const std::vector<std::uint32_t>& lineStarts, std::size_t offset);

// File positions of offsets asked in increasing order, each character counted once: a check
// that reports many faults on one long line stays linear. Every call is given the same story and
// line starts, which may have moved; only the story's bytes from the last offset asked on are
// read again, so the text before it may have been written over.
class PositionCursor {
  public:
    FilePosition At(std::string_view story, const std::vector<std::uint32_t>& lineStarts,
                    std::size_t offset);

  private:
    std::size_t offset_ = 0;
    FilePosition position_;
};

}  // namespace zt
