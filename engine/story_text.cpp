// Joining story lines and finding a byte's line and column again.
#include "engine/story_text.h"

#include <algorithm>
#include <utility>

#include "common/text.h"

namespace zt {

StoryText::StoryText(std::vector<std::string> lines) {
    // A file that ends before its author line is played as an anonymous, empty story.
    if (lines.empty()) return;
    author = std::move(lines.front());
    std::size_t joinedSize = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) joinedSize += 1 + lines[i].size();
    story.reserve(joinedSize);
    lineStarts.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i) AddStoryLine(lines[i]);
}

int LineOfOffset(const std::vector<std::uint32_t>& lineStarts, std::size_t offset) {
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    // Before the first line's text lies only its joining space.
    if (after == lineStarts.begin()) return kFirstStoryLine;
    return kFirstStoryLine + static_cast<int>(after - lineStarts.begin()) - 1;
}

int StoryText::LineOf(std::size_t offset) const {
    return LineOfOffset(lineStarts, offset);
}

FilePosition StoryText::PositionOf(std::size_t offset) const {
    return PositionCursor().At(story, lineStarts, offset);
}

FilePosition PositionCursor::At(std::string_view story,
                                const std::vector<std::uint32_t>& lineStarts, std::size_t offset) {
    const int line = LineOfOffset(lineStarts, offset);
    if (line != position_.line || offset < offset_) {
        const std::size_t index = static_cast<std::size_t>(line - kFirstStoryLine);
        position_ = {line, 1};
        offset_ = index < lineStarts.size() ? lineStarts[index] : 0;
        if (offset < offset_) offset_ = offset;
    }
    position_.column += static_cast<int>(Utf8CharCount(story.substr(offset_, offset - offset_)));
    offset_ = offset;
    return position_;
}

}  // namespace zt
