// Where the terminal player's typed lines come from: an editable line on a terminal, or plain
// lines from any other input.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace zt {

enum class LineStatus {
    Typed,        // a line was typed and Enter pressed
    InputEnded,   // Ctrl+D on an empty line, or the end of a file or pipe
    Interrupted,  // Ctrl+C
};

struct ReadLine {
    LineStatus status = LineStatus::InputEnded;
    std::string text;  // the typed line, without its line end
};

class LineReader {
  public:
    virtual ~LineReader() = default;
    // Shows `prompt` on the line where the answer is typed and waits for the line.
    virtual ReadLine Read(const std::string& prompt) = 0;
    // Makes `line` reachable with the up arrow in later reads.
    virtual void Remember(const std::string& line) = 0;
    // Forgets every remembered line.
    virtual void ForgetAll() = 0;
    // True when a person types each line as it is asked for; false for lines read from a file or
    // pipe, which were all written beforehand.
    virtual bool Interactive() const = 0;
};

// Plain lines from `in`, the prompt written to `out`; nothing is remembered.
std::unique_ptr<LineReader> MakeStreamReader(std::istream& in, std::ostream& out);

// Editable lines on the terminal of standard input and output (arrows, Home/End, history), with
// Ctrl+C caught for as long as the reader lives.
std::unique_ptr<LineReader> MakeTerminalReader();

}  // namespace zt
