// The JSON lines of the scripting interface: events written straight into a buffered stream, and
// commands read without building a document.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace zt {

// Writes one event object per line, byte for byte as nlohmann-json's compact dump writes it (keys
// in their sorted order, UTF-8 kept, invalid UTF-8 replaced by U+FFFD). Events collect in a buffer
// that goes to the stream when it fills and on Flush: a driver waiting for its events is served by
// the Flush its player runs before it waits for the next command.
class JsonEventWriter {
  public:
    static constexpr std::size_t kDefaultBufferBytes = 64 * 1024;

    explicit JsonEventWriter(std::ostream& out, std::size_t bufferBytes = kDefaultBufferBytes);
    JsonEventWriter(const JsonEventWriter&) = delete;
    JsonEventWriter& operator=(const JsonEventWriter&) = delete;
    ~JsonEventWriter();

    // {"event":EVENT,"text":TEXT}, EVENT being a plain lower-case word such as "prompt".
    void Text(std::string_view event, std::string_view text);
    // {"event":"message","style":STYLE,"text":TEXT,"title":TITLE}
    void Message(std::string_view title, std::string_view text, int style);
    // {"event":"font","size":POINTS}
    void FontSize(double points);

    // Any other event, piece by piece: the members' names and punctuation as Raw text, in the
    // sorted order of the names as the compact dump writes them, their values as String or
    // Number; EndEvent ends the line.
    void Raw(std::string_view json) { buffer_.append(json.data(), json.size()); }
    void String(std::string_view text);
    void Number(std::int64_t number) {
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        buffer_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }
    void EndEvent();
    // Hands everything written so far to the stream and flushes it.
    void Flush();

  private:
    void DrainWhenFull();

    std::ostream& out_;
    std::string buffer_;
    std::size_t bufferBytes_;
};

// `text` as a JSON string, quotes included, as JsonEventWriter::String writes it: for a text that
// goes out many times, escaped once.
std::string QuotedJson(std::string_view text);

// At most a few hundred bytes of `line` as a JSON string, every control character escaped and "…"
// where the line was cut: safe to show in a terminal whatever the line holds.
std::string QuotedExcerpt(std::string_view line);

struct ResponseCommand {
    std::string text;
    bool operator==(const ResponseCommand&) const = default;
};
struct FontCommand {
    std::string direction;
    bool operator==(const FontCommand&) const = default;
};
struct ReloadCommand {
    bool operator==(const ReloadCommand&) const = default;
};
// Plays the story again with new words, the next player first.
struct AgainCommand {
    bool operator==(const AgainCommand&) const = default;
};
using Command = std::variant<ResponseCommand, FontCommand, ReloadCommand, AgainCommand>;

// A line that is one object with exactly one known member of the right type, or nothing. A NUL
// byte anywhere makes the line malformed.
std::optional<Command> ParseCommand(std::string_view line);

// The common shape read by hand: {"response": TEXT} or {"font": TEXT} with a string free of \u
// escapes. Nothing for every other line, which the full parser then decides; whatever this reads,
// the full parser reads the same.
std::optional<Command> ParsePlainCommand(std::string_view line);

// The full JSON parser's reading of `line` (nlohmann-json), whatever its shape.
std::optional<Command> ParseCommandDocument(std::string_view line);

}  // namespace zt
