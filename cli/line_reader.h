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

// Editable lines on the terminal of standard input, drawn on standard output or, when that goes
// to a pipe or file, on /dev/tty; nothing when standard input is no terminal or /dev/tty cannot
// be opened. The cursor moves and deletes by the characters a person sees (a letter with its
// accents, an emoji sequence), and the line is drawn by them in the columns CodePointColumns
// gives; typed and pasted text is read in NFC and without the characters that would hide or
// reorder the line (HidesOrReorders), a bracketed paste is inserted as text, and a key bound to
// nothing does nothing. Ctrl+C is caught while the reader lives.
std::unique_ptr<LineReader> MakeTerminalReader();

}  // namespace zt
