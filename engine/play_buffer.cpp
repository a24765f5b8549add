// Writing the finished text over the story already read, and making room when answers outgrow the
// markup they replace.
#include "engine/play_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zt {
namespace {

// Room made at least when an answer finds too little: enough for many more, so that the story is
// seldom moved.
constexpr std::size_t kLeastRoomMade = 4096;

}  // namespace

PlayBuffer::PlayBuffer(StoryText text)
    : buffer_(std::move(text.story)),
      storySize_(buffer_.size()),
      lineStarts_(std::move(text.lineStarts)) {
    // The line starts grew as the lines came; given back before play takes any more room.
    lineStarts_.shrink_to_fit();
}

void PlayBuffer::CopyStoryTo(std::size_t to) {
    const std::size_t length = to - position_;
    // The copy lands in front of its source, so it overwrites story bytes up to `to` at most.
    if (finished_ + length > storyAt_ + writable_) WriteOver(to);
    std::memmove(buffer_.data() + finished_, buffer_.data() + storyAt_ + position_, length);
    finished_ += length;
    position_ = to;
}

void PlayBuffer::SkipTo(std::size_t to) {
    position_ = to;
}

void PlayBuffer::Append(std::string_view text) {
    if (text.size() > kLongestFinishedText - finished_) {
        throw std::length_error("the finished story would pass its longest");
    }
    const std::size_t room = storyAt_ + position_ - finished_;
    if (text.size() > room) {
        const std::size_t extra =
            text.size() - room + std::max(kLeastRoomMade, Remaining().size() / 8);
        buffer_.insert(finished_, extra, '\0');
        storyAt_ += extra;
    }
    if (finished_ + text.size() > storyAt_ + writable_) WriteOver(position_);
    std::memcpy(buffer_.data() + finished_, text.data(), text.size());
    finished_ += text.size();
}

FilePosition PlayBuffer::PositionOf(std::size_t offset) {
    cursorAt_ = offset;
    return positions_.At(Story(), lineStarts_, offset);
}

void PlayBuffer::WriteOver(std::size_t offset) {
    // The cursor never goes back: behind it, it would count characters written over.
    if (offset > cursorAt_) {
        positions_.At(Story(), lineStarts_, offset);
        cursorAt_ = offset;
    }
    writable_ = offset;
}

std::string_view PlayBuffer::RestOfLine(std::size_t offset) const {
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const std::size_t lineEnd =
        next == lineStarts_.end() ? storySize_ : static_cast<std::size_t>(*next) - 1;
    return Story().substr(offset, lineEnd - offset);
}

std::string PlayBuffer::TakeFinished() {
    buffer_.resize(finished_);
    std::string finished = std::move(buffer_);
    *this = PlayBuffer();
    return finished;
}

}  // namespace zt
