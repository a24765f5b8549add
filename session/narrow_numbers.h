// A list of numbers each kept in as few bytes as the largest of them needs: the session's record
// of which prompt each request put, hundreds of thousands of them in a long story and seldom more
// than a few dozen prompts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zt {

// One byte a number while every number is below 256, two below 65,536, else four; a larger number
// widens every one kept before it.
class NarrowNumbers {
  public:
    void Reserve(std::size_t count) { bytes_.reserve(count << shift_); }
    void Push(std::uint32_t number) {
        if (number > largest_) Widen(number);
        const std::size_t at = bytes_.size();
        bytes_.resize(at + (std::size_t{1} << shift_));
        Store(at, number);
    }
    std::uint32_t operator[](std::size_t index) const {
        const std::size_t at = index << shift_;
        switch (shift_) {
            case 0:
                return bytes_[at];
            case 1: {
                std::uint16_t number = 0;
                std::memcpy(&number, bytes_.data() + at, sizeof number);
                return number;
            }
            default: {
                std::uint32_t number = 0;
                std::memcpy(&number, bytes_.data() + at, sizeof number);
                return number;
            }
        }
    }
    std::size_t Size() const { return bytes_.size() >> shift_; }
    // Forgets every number, keeping the room: the next story asks about as many requests.
    void Clear() {
        bytes_.clear();
        shift_ = 0;
        largest_ = 0xFF;
    }

  private:
    void Store(std::size_t at, std::uint32_t number) {
        switch (shift_) {
            case 0:
                bytes_[at] = static_cast<std::uint8_t>(number);
                return;
            case 1: {
                const auto narrow = static_cast<std::uint16_t>(number);
                std::memcpy(bytes_.data() + at, &narrow, sizeof narrow);
                return;
            }
            default:
                std::memcpy(bytes_.data() + at, &number, sizeof number);
        }
    }
    // Rewrites the numbers kept in the width that `number` needs.
    void Widen(std::uint32_t number) {
        NarrowNumbers wider;
        wider.shift_ = number > 0xFFFF ? 2 : 1;
        wider.largest_ = wider.shift_ == 2 ? 0xFFFFFFFF : 0xFFFF;
        wider.bytes_.reserve(bytes_.capacity() << (wider.shift_ - shift_));
        for (std::size_t i = 0; i < Size(); ++i) wider.Push((*this)[i]);
        *this = std::move(wider);
    }

    std::vector<std::uint8_t> bytes_;
    unsigned shift_ = 0;            // each number takes 1 << shift_ bytes
    std::uint32_t largest_ = 0xFF;  // the largest number that width holds
};

}  // namespace zt
