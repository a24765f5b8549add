// The JSON lines of the scripting interface: events written straight into a buffered stream, and
// commands read without building a document.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "interfaces/message_box.h"
#include "interfaces/story_view.h"

namespace zt {

// The version of the events and commands, named in the first event of every run: each version
// only adds members and events to the one before (2 the places of the answers and the players, 3
// this member itself, 4 the paths, a reason in every message and the empty list's mark), so a
// driver written for an earlier one reads a later one as it always did.
inline constexpr int kJsonProtocol = 4;

// The "style" number of a message event: the version-1 protocol's numbers of the old message box.
int StyleNumber(MessageStyle style);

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

    // {"event":EVENT,"text":TEXT}, EVENT being a plain lower-case word such as "prompt"; the
    // protocol member after EVENT when named.
    void Text(std::string_view event, std::string_view text);
    // {"event":"message","reason":REASON,"style":STYLE,"text":TEXT,"title":TITLE}, the protocol
    // member after "message" when named.
    void Message(std::string_view reason, std::string_view title, std::string_view text,
                 MessageStyle style);
    // The members of a message event from "reason" on, and its end: what every message ends with,
    // after the members that sort before "reason".
    void MessageEnd(std::string_view reason, std::string_view title, std::string_view text,
                    MessageStyle style);
    // {"event":"font","size":POINTS}
    void FontSize(double points);

    // Any other event, piece by piece: the members' names and punctuation as Raw text, in the
    // sorted order of the names as the compact dump writes them, their values as String or
    // Number; EndEvent ends the line.
    void Raw(std::string_view json) {
        if (json.size() > Room()) return RawBeyondRoom(json);
        std::memcpy(end_, json.data(), json.size());
        end_ += json.size();
    }
    void String(std::string_view text);
    // String for a text known to be valid UTF-8, written without checking it again.
    void ValidString(std::string_view text);
    void Number(std::int64_t number) {
        MakeRoom(kNumberBytes);
        // The counts and places of a story fit 32 bits, whose digits come faster.
        if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
            end_ = std::to_chars(end_, end_ + kNumberBytes, static_cast<std::uint32_t>(number)).ptr;
        } else {
            end_ = std::to_chars(end_, end_ + kNumberBytes, number).ptr;
        }
    }
    void EndEvent() {
        Raw("\n");
        protocolPending_ = false;
        DrainWhenFull();
    }
    // Makes the next event, the first of a run, name the protocol: ProtocolMember then writes
    // ,"protocol":kJsonProtocol into it.
    void NameProtocolInNextEvent() { protocolPending_ = true; }
    // Called by every event that can come first, where the member's name sorts.
    void ProtocolMember() {
        if (protocolPending_) Raw(kProtocolMember);
        protocolPending_ = false;
    }
    // Hands everything written so far to the stream and flushes it.
    void Flush();

  private:
    static constexpr std::size_t kNumberBytes = 20;  // the digits and sign of any std::int64_t
    static constexpr std::string_view kProtocolMember = ",\"protocol\":4";
    static_assert(kJsonProtocol == 4, "kProtocolMember names the version");

    std::size_t Room() const { return static_cast<std::size_t>(limit_ - end_); }
    void MakeRoom(std::size_t bytes) {
        if (bytes > Room()) Drain();
    }
    void RawBeyondRoom(std::string_view json);
    void DrainWhenFull() {
        if (static_cast<std::size_t>(end_ - buffer_.get()) >= bufferBytes_) Drain();
    }
    // Hands the buffer to the stream without flushing it.
    void Drain();

    std::ostream& out_;
    std::size_t bufferBytes_;
    // Past bufferBytes_, room for the escaped form of the longest piece String writes at a time:
    // the buffer drains only between pieces.
    std::unique_ptr<char[]> buffer_;
    char* end_;    // where the next byte goes
    char* limit_;  // the end of the buffer
    bool protocolPending_ = false;
};

// The lines a driver writes, read in blocks of whatever its stream holds rather than a line at a
// time. A read that may have to wait for the driver comes only when no whole line is left, and
// after `beforeWaiting`: a driver that waits for our events before writing on must have them.
class DriverLines {
  public:
    static constexpr std::size_t kDefaultBlockBytes = 64 * 1024;
    // No command is anywhere near this long; a longer line is refused before it fills memory.
    static constexpr std::size_t kLongestLineBytes = 16 * 1024 * 1024;

    DriverLines(std::istream& in, std::function<void()> beforeWaiting,
                std::size_t blockBytes = kDefaultBlockBytes);

    // The next line without its '\n', good until the next call; a last line without one counts.
    // Nothing once the input has ended, or at a line longer than kLongestLineBytes.
    std::optional<std::string_view> Next();
    // Whether Next stopped at a line longer than kLongestLineBytes.
    bool LineTooLong() const { return tooLong_; }

  private:
    // Adds what the stream holds, at most a block, to pending_; false at the end of the input.
    bool ReadMore();

    std::istream& in_;
    std::function<void()> beforeWaiting_;
    std::size_t blockBytes_;
    std::string pending_;       // read and not yet handed out from start_ on
    std::size_t start_ = 0;     // where the next line starts
    std::size_t searched_ = 0;  // pending_ holds no '\n' from start_ up to here
    bool ended_ = false;
    bool tooLong_ = false;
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
// {"font": DIRECTION}: "big" in any letter case makes the type larger, any other word smaller.
struct FontCommand {
    TypeSize direction = TypeSize::Smaller;
    bool operator==(const FontCommand&) const = default;
};
TypeSize TypeSizeOfWord(std::string_view direction);
struct ReloadCommand {
    bool operator==(const ReloadCommand&) const = default;
};
// Plays the story again with new words, the next player first.
struct AgainCommand {
    bool operator==(const AgainCommand&) const = default;
};
using Command = std::variant<ResponseCommand, FontCommand, ReloadCommand, AgainCommand>;

// A line that is one object holding exactly one command member ("response", "font", "reload" or
// "again") of the right type, or nothing. Other members are passed over, so that a later version
// may add some; a name given twice in one object, or a NUL anywhere (a byte or a \u0000 in a
// string alike), makes the line malformed.
std::optional<Command> ParseCommand(std::string_view line);

// Whether `line` holds nothing but JSON whitespace: a line that is passed over, no command at all.
bool IsBlankLine(std::string_view line);

// The common shape read by hand: {"response": TEXT} or {"font": TEXT} with a string free of \u
// escapes. Nothing for every other line, which the full parser then decides; whatever this reads,
// the full parser reads the same.
std::optional<Command> ParsePlainCommand(std::string_view line);

// The text of a plain {"response": TEXT} line whose TEXT has no escape at all, as a view into
// the line: the common command, read without a copy. Nothing for every other line, which
// ParseCommand then reads; what this reads, ParseCommand reads the same.
std::optional<std::string_view> UnescapedResponse(std::string_view line);

// The full JSON parser's reading of `line` (nlohmann-json), whatever its shape, by the rules of
// ParseCommand: a string that holds a NUL, escaped as \u0000, makes it nothing.
std::optional<Command> ParseCommandDocument(std::string_view line);

}  // namespace zt
