// Buffered writes to a file descriptor that keep the reason of the first failure.
#include "cli/checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zt {

// Bytes collect in a fixed buffer and go out when it has no room left, on a flush and on
// destruction. All of these paths end in WriteAll, the one place that calls write and sets
// failure_; once that is set, nothing more reaches the descriptor.
CheckedOutput::CheckedOutput(int descriptor) : descriptor_(descriptor) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

CheckedOutput::~CheckedOutput() {
    Drain();
}

bool CheckedOutput::WriteAll(const char* text, std::size_t count) {
    if (failure_ != 0) return false;
    while (count > 0) {
        const ssize_t written = ::write(descriptor_, text, count);
        // Interrupted by a signal before a byte went out: the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so EIO keeps failure_ from staying 0.
            failure_ = written < 0 ? errno : EIO;
            return false;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CheckedOutput::Drain() {
    const bool written = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // Called with eof there is no character to store, and returning eof itself would mean failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    // A text larger than the room left goes out at once, after what is buffered.
    if (!Drain() || !WriteAll(text, size)) return 0;
    return count;
}

int CheckedOutput::sync() {
    return Drain() ? 0 : -1;
}

}  // namespace zt
