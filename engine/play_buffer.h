// One buffer for the story being played and the finished text growing in front of it: play
// writes over the story it has read, so that a long story is never held twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/story_text.h"

namespace zt {

// The finished text fills the buffer from its front; the story keeps its own offsets behind it,
// and only its bytes from Position() on are still as given. The file position of a byte is known
// for every offset from Position() on, whatever has been written over.
class PlayBuffer {
  public:
    // The most the finished text grows to in play: the rest of a story (at most 256 MiB) and the
    // sentence spacing (at most half again) keep it below 4 GiB, which AnswerSpan counts in.
    static constexpr std::size_t kLongestFinishedText = std::size_t{2} << 30;

    PlayBuffer() = default;
    // Takes the story's bytes and line starts; its author is no part of it.
    explicit PlayBuffer(StoryText text);

    // The story at its own offsets: read it only from Position() on.
    std::string_view Story() const {
        return std::string_view(buffer_).substr(storyAt_, storySize_);
    }
    std::size_t Position() const { return position_; }
    std::string_view Remaining() const { return Story().substr(position_); }
    std::string_view Finished() const { return std::string_view(buffer_).substr(0, finished_); }

    // Moves the story from Position() up to `to` onto the end of the finished text.
    void CopyStoryTo(std::size_t to);
    // Passes over the story up to `to`, taking none of it.
    void SkipTo(std::size_t to);
    // Adds text from elsewhere to the finished text, making room for it when the story read so far
    // gave too little. Past kLongestFinishedText it throws std::length_error, as a string past its
    // max_size does.
    void Append(std::string_view text);
    // The file line and column of story byte `offset`, at or after Position(); asked in increasing
    // order.
    FilePosition PositionOf(std::size_t offset);

    // The story from byte `offset`, at or after Position(), to the end of its file line.
    std::string_view RestOfLine(std::size_t offset) const;

    // Ends play: the whole story has been read, and the buffer becomes the finished text.
    std::string TakeFinished();

  private:
    // Lets the finished text grow up to story byte `offset` (at most Position()), counting the
    // file position past what it writes over.
    void WriteOver(std::size_t offset);

    std::string buffer_;
    std::size_t finished_ = 0;   // the finished text's size, from the buffer's front
    std::size_t storyAt_ = 0;    // where story byte 0 lies in the buffer
    std::size_t storySize_ = 0;  // the story's size as given
    std::size_t position_ = 0;   // the first story byte not yet read
    std::size_t writable_ = 0;   // story bytes before this may be written over
    std::size_t cursorAt_ = 0;   // the last offset the file positions were counted to
    std::vector<std::uint32_t> lineStarts_;
    PositionCursor positions_;
};

}  // namespace zt
