// Standard output that remembers why a write failed, so that the program can say so once at the
// end.
#pragma once

#include <array>
#include <streambuf>

namespace zt {

// A buffered stream buffer over a file descriptor. After the first failed write it keeps that
// write's errno and refuses everything after it, so the stream's writers see a bad stream.
class CheckedOutput : public std::streambuf {
  public:
    explicit CheckedOutput(int descriptor);
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;
    ~CheckedOutput() override;

    // The errno of the first failed write, or 0.
    int Failure() const { return failure_; }

    // Makes every flush into a pipe wait until the program reading the pipe (a tee, say) has
    // passed the text on, for at most a second, so that what is written to the terminal next
    // cannot overtake it there.
    void HandOverOnFlush() { handOver_ = true; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool Drain();
    bool HandOver();
    bool WriteAll(const char* text, std::size_t count);

    int descriptor_;
    int failure_ = 0;
    bool handOver_ = false;
    std::array<char, 16 * 1024> buffer_{};
};

}  // namespace zt
