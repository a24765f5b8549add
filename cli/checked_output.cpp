// Buffered writes to a file descriptor that keep the reason of the first failure.
#include "cli/checked_output.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace zt {
namespace {

// The longest a flush waits for the reader of a pipe, which may not be reading at all.
constexpr std::chrono::milliseconds kReaderWait{1000};

bool IsPipe(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}

// Wakes at each read from a pipe, so that its reader is waited for without spinning; where the
// system cannot watch the pipe, nothing is waited for.
class ReaderWatch {
  public:
    explicit ReaderWatch(int pipe)
        : pipe_(pipe),
          watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)),
          deadline_(std::chrono::steady_clock::now() + kReaderWait) {
        const std::string path = "/proc/self/fd/" + std::to_string(pipe);
        if (watch_ >= 0 && ::inotify_add_watch(watch_, path.c_str(), IN_ACCESS | IN_CLOSE) < 0) {
            ::close(watch_);
            watch_ = -1;
        }
    }
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;
    ~ReaderWatch() {
        if (watch_ >= 0) ::close(watch_);
    }

    // Returns once the pipe holds nothing unread, or has no reader left, or the wait is over.
    void WaitUntilRead() const {
        for (;;) {
            int unread = 0;
            if (watch_ < 0 || ::ioctl(pipe_, FIONREAD, &unread) != 0 || unread == 0) return;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline_ - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            // The pipe itself reports POLLERR once its last reader has gone.
            pollfd ready[] = {{watch_, POLLIN, 0}, {pipe_, 0, 0}};
            if (::poll(ready, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return;
            if ((ready[1].revents & POLLERR) != 0) return;
            char events[4096];
            while (::read(watch_, events, sizeof events) > 0) {
            }
        }
    }

  private:
    int pipe_;
    int watch_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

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

// A reader such as tee reads again only once it has passed on what it read before. So the last
// byte goes apart, after the rest has been read: once it is read in turn, the rest is passed on.
bool CheckedOutput::HandOver() {
    if (!IsPipe(descriptor_)) return Drain();
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    const ReaderWatch watch(descriptor_);
    bool written = WriteAll(pbase(), count > 0 ? count - 1 : 0);
    watch.WaitUntilRead();
    written = written && (count == 0 || WriteAll(pptr() - 1, 1));
    watch.WaitUntilRead();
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
    // A text larger than the room left goes after what is buffered: into the emptied buffer,
    // where a flush can hand its last byte over apart, unless it is larger than the buffer.
    if (size > static_cast<std::size_t>(epptr() - pptr())) {
        if (!Drain()) return 0;
        if (size > buffer_.size()) return WriteAll(text, size) ? count : 0;
    }
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
}

int CheckedOutput::sync() {
    return (handOver_ ? HandOver() : Drain()) ? 0 : -1;
}

}  // namespace zt
