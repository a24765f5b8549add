// Line input: libedit on a terminal, std::getline elsewhere.
#include "cli/line_reader.h"

#include <histedit.h>
#include <poll.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/terminal_text.h"

namespace zt {
namespace {

class StreamReader : public LineReader {
  public:
    StreamReader(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    ReadLine Read(const std::string& prompt) override {
        out_ << prompt << std::flush;
        ReadLine line;
        if (std::getline(in_, line.text)) line.status = LineStatus::Typed;
        return line;
    }
    void Remember(const std::string& /*line*/) override {}
    void ForgetAll() override {}
    bool Interactive() const override { return false; }

  private:
    std::istream& in_;
    std::ostream& out_;
};

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t suspendSeen = 0;
volatile std::sig_atomic_t continueSeen = 0;
volatile std::sig_atomic_t resizeSeen = 0;

// The signals the reader handles itself; each handler only notes its signal for ReadKey.
struct CaughtSignal {
    int number;
    volatile std::sig_atomic_t* seen;
};
constexpr CaughtSignal kCaughtSignals[] = {
    {SIGINT, &interruptSeen},
    {SIGTSTP, &suspendSeen},
    {SIGCONT, &continueSeen},
    {SIGWINCH, &resizeSeen},
};

void NoteSignal(int number) {
    for (const CaughtSignal& caught : kCaughtSignals) {
        if (caught.number == number) *caught.seen = 1;
    }
}

sigset_t CaughtSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const CaughtSignal& caught : kCaughtSignals) sigaddset(&set, caught.number);
    return set;
}

void BlockCaughtSignals(bool block) {
    const sigset_t set = CaughtSignalSet();
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// The editor's terminal: standard output when it is one, else /dev/tty, so that the line is
// edited on the terminal even when the story's text goes to a pipe.
FILE* EditorOutput(EditLine* editor) {
    FILE* out = stdout;
    el_get(editor, EL_GETFP, 1, &out);
    return out;
}

// Asks the terminal to mark pasted text, so that a paste is inserted rather than read as keys.
void MarkPastes(EditLine* editor, bool on) {
    std::fputs(on ? "\x1b[?2004h" : "\x1b[?2004l", EditorOutput(editor));
    std::fflush(EditorOutput(editor));
}

// After fg the shell has the terminal in its own mode, and its lines stand where the prompt was:
// the editing mode comes back and the prompt and the line are drawn afresh below them.
void ComeBackFromStop(EditLine* editor) {
    el_set(editor, EL_PREP_TERM, 0);
    el_set(editor, EL_PREP_TERM, 1);
    MarkPastes(editor, true);
    el_set(editor, EL_REFRESH);
}

// Ctrl+Z: the terminal goes back to the mode the shell expects, the shell's message starts on a
// line of its own, and the program stops as it would have without a handler.
void StopForTheShell(EditLine* editor) {
    MarkPastes(editor, false);
    el_set(editor, EL_PREP_TERM, 0);
    std::fputs("\n", EditorOutput(editor));
    std::fflush(EditorOutput(editor));
    struct sigaction ours {};
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    std::raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // The pending stop takes effect here, and the program goes on from here after fg. Where
    // nothing could start it again (an orphaned process group) the kernel drops the stop.
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    // The SIGCONT of fg, still blocked, is answered here at once rather than by a second redraw.
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGCONT);
    const timespec now{};
    ::sigtimedwait(&resume, nullptr, &now);
    ComeBackFromStop(editor);
}

// The terminal rewraps the line on screen to its new width (as most terminals do), so the cursor
// goes back to where the prompt begins at that width, and the prompt and line are drawn afresh.
void FollowResize(EditLine* editor) {
    el_resize(editor);
    int columns = 0;
    el_get(editor, EL_GETTC, "co", &columns);
    char* (*prompt)(EditLine*) = nullptr;
    el_get(editor, EL_PROMPT, &prompt);
    const LineInfo* line = el_line(editor);
    const std::size_t beforeCursor =
        DisplayWidth(prompt(editor)) +
        DisplayWidth(
            std::string_view(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer)));
    const std::size_t rowsUp = columns > 0 ? beforeCursor / static_cast<std::size_t>(columns) : 0;
    std::string back = "\r";
    if (rowsUp > 0) back += "\x1b[" + std::to_string(rowsUp) + "A";
    back += "\x1b[J";  // the old drawing, to the end of the screen, goes
    std::fputs(back.c_str(), EditorOutput(editor));
    el_set(editor, EL_REFRESH);
}

// Acts on the signals noted while waiting for a key; false when Ctrl+C ends the read.
bool HandleNotedSignals(EditLine* editor) {
    if (interruptSeen != 0) return false;
    if (suspendSeen != 0) {
        suspendSeen = 0;
        StopForTheShell(editor);
    }
    if (continueSeen != 0) {
        continueSeen = 0;
        ComeBackFromStop(editor);
    }
    if (resizeSeen != 0) {
        resizeSeen = 0;
        FollowResize(editor);
    }
    return true;
}

// Waits for input on the terminal, acting on the signals noted meanwhile; false when Ctrl+C or a
// failure ends the read. The caught signals stay blocked except while this waits, so one that
// comes while text is printed arrives here too, and no write to the terminal is broken off.
bool WaitForInput(EditLine* editor) {
    for (;;) {
        sigset_t anySignal;
        sigemptyset(&anySignal);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (!HandleNotedSignals(editor)) return false;
        if (::ppoll(&input, 1, nullptr, &anySignal) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// Whether more input is there already, as the rest of a paste or of a key's sequence is.
bool MoreInputWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

icu::UnicodeString FromWide(std::wstring_view text) {
    static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide characters are UTF-32 here");
    return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                         static_cast<std::int32_t>(text.size()));
}

std::wstring ToWide(const icu::UnicodeString& text) {
    std::wstring wide(static_cast<std::size_t>(text.countChar32()), L'\0');
    UErrorCode status = U_ZERO_ERROR;
    text.toUTF32(reinterpret_cast<UChar32*>(wide.data()), static_cast<std::int32_t>(wide.size()),
                 status);
    return wide;
}

// `text` in NFC, so that a letter typed or pasted as a base and its accents is one character.
std::wstring Nfc(std::wstring_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::wstring(text);
    const icu::UnicodeString normalised = nfc->normalize(FromWide(text), status);
    return U_FAILURE(status) ? std::wstring(text) : ToWide(normalised);
}

// Text typed or pasted as the editor keeps it: in NFC, without the characters that would hide or
// reorder what the line shows (bidi overrides, zero widths), which the editor would draw as they
// are.
std::wstring ShownText(std::wstring_view text) {
    std::wstring shown;
    for (const wchar_t c : text) {
        if (!HidesOrReorders(static_cast<char32_t>(c))) shown += c;
    }
    return Nfc(shown);
}

// The places between the characters a person sees as one in `line` (a letter and its accents, an
// emoji sequence), counted in wide characters from its start: 0 and the line's length included.
std::vector<std::size_t> ClusterBoundaries(std::wstring_view line) {
    std::vector<std::size_t> boundaries{0};
    UErrorCode status = U_ZERO_ERROR;
    static const std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString text = FromWide(line);
    if (!clusters) {
        for (std::size_t i = 1; i <= line.size(); ++i) boundaries.push_back(i);
        return boundaries;
    }
    clusters->setText(text);
    std::int32_t previous = 0;
    for (std::int32_t at = clusters->next(); at != icu::BreakIterator::DONE;
         at = clusters->next()) {
        boundaries.push_back(boundaries.back() +
                             static_cast<std::size_t>(text.countChar32(previous, at - previous)));
        previous = at;
    }
    return boundaries;
}

// The line being edited, and the cursor's place in it.
struct EditedLine {
    std::wstring_view text;
    std::size_t cursor;
};

EditedLine LineOf(EditLine* editor) {
    const LineInfoW* line = el_wline(editor);
    return {
        std::wstring_view(line->buffer, static_cast<std::size_t>(line->lastchar - line->buffer)),
        static_cast<std::size_t>(line->cursor - line->buffer)};
}

// The boundary next to the cursor, towards the start or the end.
std::size_t ClusterBefore(const EditedLine& line) {
    const std::vector<std::size_t> boundaries = ClusterBoundaries(line.text);
    const auto after = std::lower_bound(boundaries.begin(), boundaries.end(), line.cursor);
    return after == boundaries.begin() ? 0 : *(after - 1);
}
std::size_t ClusterAfter(const EditedLine& line) {
    const std::vector<std::size_t> boundaries = ClusterBoundaries(line.text);
    const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), line.cursor);
    return after == boundaries.end() ? line.text.size() : *after;
}

// Where a word move lands: over the characters that are no letter or digit, then over a word,
// one whole character at a time; forward it ends after the word, as Alt+F does.
std::size_t WordStartBefore(const EditedLine& line) {
    const std::vector<std::size_t> b = ClusterBoundaries(line.text);
    auto at = std::lower_bound(b.begin(), b.end(), line.cursor);
    const auto wordBefore = [&] {
        return std::iswalnum(static_cast<wint_t>(line.text[*(at - 1)])) != 0;
    };
    while (at != b.begin() && !wordBefore()) --at;
    while (at != b.begin() && wordBefore()) --at;
    return *at;
}
std::size_t WordEndAfter(const EditedLine& line) {
    const std::vector<std::size_t> b = ClusterBoundaries(line.text);
    auto at = std::lower_bound(b.begin(), b.end(), line.cursor);
    const auto wordAfter = [&] { return std::iswalnum(static_cast<wint_t>(line.text[*at])) != 0; };
    while (at + 1 != b.end() && !wordAfter()) ++at;
    while (at + 1 != b.end() && wordAfter()) ++at;
    return *at;
}

unsigned char MoveTo(EditLine* editor, std::size_t place) {
    el_cursor(editor, static_cast<int>(place) - static_cast<int>(LineOf(editor).cursor));
    return CC_CURSOR;
}

// Deletes from the cursor to `place`, on either side of it.
unsigned char DeleteTo(EditLine* editor, std::size_t place) {
    const std::size_t cursor = LineOf(editor).cursor;
    if (place == cursor) return CC_NORM;
    if (place > cursor) el_cursor(editor, static_cast<int>(place - cursor));
    el_wdeletestr(editor, static_cast<int>(place > cursor ? place - cursor : cursor - place));
    return CC_REFRESH;
}

unsigned char ClusterLeft(EditLine* editor, int /*key*/) {
    return MoveTo(editor, ClusterBefore(LineOf(editor)));
}
unsigned char ClusterRight(EditLine* editor, int /*key*/) {
    return MoveTo(editor, ClusterAfter(LineOf(editor)));
}
unsigned char DeleteClusterBefore(EditLine* editor, int /*key*/) {
    return DeleteTo(editor, ClusterBefore(LineOf(editor)));
}

// Ctrl+D as the shell has it, without libedit's echo of "^D" on the prompt's line.
unsigned char DeleteOrEnd(EditLine* editor, int /*key*/) {
    const EditedLine line = LineOf(editor);
    if (line.text.empty()) return CC_EOF;
    return DeleteTo(editor, ClusterAfter(line));
}

// Where the escape sequence at `pos` ends: after the final byte of ESC [ ..., after the next
// character of ESC O or ESC and one key.
std::size_t EscapeSequenceEnd(std::wstring_view text, std::size_t pos) {
    std::size_t end = pos + 1;
    if (end < text.size() && text[end] == L'[') {
        ++end;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
    } else if (end < text.size() && text[end] == L'O') {
        ++end;
    }
    return std::min(end + 1, text.size());
}

// The text of a bracketed paste, up to the terminal's mark of its end, inserted as one: NFC, each
// line end and other control character a space, and any escape sequence in it left out.
unsigned char InsertPaste(EditLine* editor) {
    const std::wstring_view kEnd = L"\x1b[201~";
    std::wstring pasted;
    wchar_t key = 0;
    while (el_wgetc(editor, &key) == 1) {
        pasted += key;
        if (pasted.size() >= kEnd.size() &&
            std::wstring_view(pasted).substr(pasted.size() - kEnd.size()) == kEnd) {
            pasted.resize(pasted.size() - kEnd.size());
            break;
        }
    }
    std::wstring text;
    for (std::size_t pos = 0; pos < pasted.size(); ++pos) {
        const wchar_t c = pasted[pos];
        if (c == L'\x1b') {
            pos = EscapeSequenceEnd(pasted, pos) - 1;
        } else {
            text += std::iswcntrl(static_cast<wint_t>(c)) != 0 ? L' ' : c;
        }
    }
    text = ShownText(text);
    if (!text.empty()) el_winsertstr(editor, text.c_str());
    return CC_REFRESH;
}

// What a key sent as a control sequence does: ESC [ parameters final, or ESC O final.
unsigned char ControlSequence(EditLine* editor, wchar_t introducer) {
    std::wstring parameters;
    wchar_t final = 0;
    while (el_wgetc(editor, &final) == 1) {
        if (introducer == L'O' || (final >= 0x40 && final <= 0x7E)) break;
        parameters += final;
        final = 0;
    }
    const EditedLine line = LineOf(editor);
    const bool plain = parameters.empty() || parameters == L"1";
    const bool word = parameters == L"1;5" || parameters == L"1;3";
    switch (final) {
        case L'A':
            if (plain) el_wpush(editor, L"\x10");  // the previous line remembered, as Ctrl+P
            return CC_NORM;
        case L'B':
            if (plain) el_wpush(editor, L"\x0e");  // the next, as Ctrl+N
            return CC_NORM;
        case L'C':
            if (word) return MoveTo(editor, WordEndAfter(line));
            return plain ? MoveTo(editor, ClusterAfter(line)) : CC_NORM;
        case L'D':
            if (word) return MoveTo(editor, WordStartBefore(line));
            return plain ? MoveTo(editor, ClusterBefore(line)) : CC_NORM;
        case L'H':
            return plain ? MoveTo(editor, 0) : CC_NORM;
        case L'F':
            return plain ? MoveTo(editor, line.text.size()) : CC_NORM;
        case L'~':
            // Home and End as rxvt and the Linux console send them, Delete, and a paste.
            if (parameters == L"1" || parameters == L"7") return MoveTo(editor, 0);
            if (parameters == L"4" || parameters == L"8") return MoveTo(editor, line.text.size());
            if (parameters == L"3") return DeleteTo(editor, ClusterAfter(line));
            if (parameters == L"200") return InsertPaste(editor);
            return CC_NORM;
        default:
            return CC_NORM;  // a key with no binding (Insert, Page Up, F5, Shift+Left...) does
                             // nothing
    }
}

// Every key that starts with Escape: the arrows, Home, End and Delete by the characters a person
// sees, word moves with Alt or Ctrl, a paste; a key bound to nothing here does nothing at all,
// rather than putting the letters of its sequence into the answer.
unsigned char EscapeKey(EditLine* editor, int /*key*/) {
    wchar_t next = 0;
    if (el_wgetc(editor, &next) != 1) return CC_NORM;
    const EditedLine line = LineOf(editor);
    switch (next) {
        case L'[':
        case L'O':
            return ControlSequence(editor, next);
        case L'b':
            return MoveTo(editor, WordStartBefore(line));
        case L'f':
            return MoveTo(editor, WordEndAfter(line));
        case L'\x7f':
        case L'\b':
            return DeleteTo(editor, WordStartBefore(line));
        default:
            return CC_NORM;
    }
}

struct EditorFunction {
    const wchar_t* name;
    const wchar_t* help;
    unsigned char (*function)(EditLine*, int);
    const char* keys[3];
};
// The wide form of EL_ADDFN keeps these names as they are; the narrow one copies them and never
// frees the copies.
const EditorFunction kEditorFunctions[] = {
    {L"zt-escape", L"A key sent as an escape sequence", &EscapeKey, {"\\e", nullptr, nullptr}},
    {L"zt-left", L"Move back over one character as shown", &ClusterLeft, {"^B", nullptr, nullptr}},
    {L"zt-right", L"Move on over one character as shown", &ClusterRight, {"^F", nullptr, nullptr}},
    {L"zt-backspace",
     L"Delete the character as shown before the cursor",
     &DeleteClusterBefore,
     {"^?", "^H", nullptr}},
    {L"zt-delete-or-end",
     L"Delete the next character; on an empty line, end the input",
     &DeleteOrEnd,
     {"^D", nullptr, nullptr}},
};

class TerminalReader : public LineReader {
  public:
    // `output` is the terminal the line is edited on; closed with the reader unless stdout.
    explicit TerminalReader(FILE* output)
        : output_(output),
          editor_(el_init("zanytales-cli", stdin, output, stderr)),
          history_(history_init()) {
        HistEvent event;
        history(history_, &event, H_SETSIZE, kHistorySize);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_HIST, history, history_);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, &TerminalReader::PromptOf);
        el_wset(editor_, EL_GETCFN, &TerminalReader::ReadKey);
        for (const EditorFunction& function : kEditorFunctions) {
            el_wset(editor_, EL_ADDFN, function.name, function.help, function.function);
            for (const char* keys : function.keys) {
                if (keys == nullptr) break;
                const std::wstring name(function.name);
                el_set(editor_, EL_BIND, keys, std::string(name.begin(), name.end()).c_str(),
                       nullptr);
            }
        }
        CatchSignals();
    }
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;
    ~TerminalReader() override {
        // The earlier actions first, so that a signal still pending meets them.
        for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
            sigaction(kCaughtSignals[i].number, &previousActions_[i], nullptr);
        }
        BlockCaughtSignals(false);
        el_end(editor_);
        history_end(history_);
        if (output_ != stdout) std::fclose(output_);
    }

    ReadLine Read(const std::string& prompt) override {
        ReadLine line = ReadEdited(prompt);
        if (line.status != LineStatus::Typed && interruptSeen != 0) {
            interruptSeen = 0;
            el_reset(editor_);
            line.status = LineStatus::Interrupted;
        }
        return line;
    }

    void Remember(const std::string& line) override {
        HistEvent event;
        history(history_, &event, H_ENTER, line.c_str());
    }

    void ForgetAll() override {
        HistEvent event;
        history(history_, &event, H_CLEAR);
    }

    bool Interactive() const override { return true; }

  private:
    static constexpr int kHistorySize = 200;
    static constexpr std::size_t kBatchBytes = 4096;

    void CatchSignals() {
        struct sigaction action {};
        action.sa_handler = &NoteSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
            sigaction(kCaughtSignals[i].number, &action, &previousActions_[i]);
        }
        BlockCaughtSignals(true);
    }

    ReadLine ReadEdited(const std::string& prompt) {
        prompt_ = prompt;
        el_resize(editor_);
        MarkPastes(editor_, true);
        ReadLine line;
        int count = 0;
        const wchar_t* typed = el_wgets(editor_, &count);
        MarkPastes(editor_, false);
        if (typed == nullptr) return line;
        std::wstring text(typed, static_cast<std::size_t>(count));
        if (!text.empty() && text.back() == L'\n') text.pop_back();
        line.status = LineStatus::Typed;
        line.text = ToUtf8(Nfc(text));
        return line;
    }

    static std::string ToUtf8(std::wstring_view text) {
        std::string utf8;
        FromWide(text).toUTF8String(utf8);
        return utf8;
    }

    // libedit's own key reader waits again when a signal breaks off its read, so a Ctrl+C would
    // go unseen until the next key: this one waits by WaitForInput. It reads what has come at
    // once, a paste or the bytes of one key, and hands out its characters in NFC, each escape
    // sequence apart so that no key's letter joins an accent.
    static int ReadKey(EditLine* editor, wchar_t* key) {
        void* data = nullptr;
        el_get(editor, EL_CLIENTDATA, &data);
        TerminalReader& reader = *static_cast<TerminalReader*>(data);
        while (reader.queued_.empty()) {
            const int read = reader.ReadBatch(editor);
            if (read <= 0) return read;
        }
        *key = reader.queued_.front();
        reader.queued_.erase(0, 1);
        return 1;
    }

    // Reads the bytes there are, at least one, into queued_; 0 at the end of the input, -1 when
    // Ctrl+C or a failure ends the read.
    int ReadBatch(EditLine* editor) {
        if (!WaitForInput(editor)) return -1;
        std::wstring batch;
        do {
            char bytes[kBatchBytes];
            const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (count == 0) return batch.empty() ? 0 : (Queue(batch), 1);
            if (count < 0) {
                if (errno == EINTR || errno == EAGAIN) break;
                return -1;
            }
            Decode(std::string_view(bytes, static_cast<std::size_t>(count)), batch);
        } while (batch.size() < kBatchBytes && MoreInputWaiting());
        Queue(batch);
        return 1;
    }

    void Decode(std::string_view bytes, std::wstring& into) {
        for (const char byte : bytes) {
            wchar_t c = 0;
            const std::size_t used = std::mbrtowc(&c, &byte, 1, &state_);
            if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of one character
            if (used == static_cast<std::size_t>(-1)) {
                c = L'\uFFFD';
                state_ = std::mbstate_t{};
            }
            // A C1 control has no key: libedit would take it as an Alt key.
            if (c >= 0x80 && c < 0xA0) continue;
            into += c;
        }
    }

    // Queues `batch`, the runs of text between escape sequences each as ShownText.
    void Queue(std::wstring_view batch) {
        std::size_t pos = 0;
        while (pos < batch.size()) {
            const std::size_t escape = std::min(batch.find(L'\x1b', pos), batch.size());
            queued_ += ShownText(batch.substr(pos, escape - pos));
            pos = escape;
            if (pos == batch.size()) break;
            const std::size_t end = EscapeSequenceEnd(batch, pos);
            queued_ += batch.substr(pos, end - pos);
            pos = end;
        }
    }

    // Of the type libedit calls it by, which FollowResize calls it by too.
    static char* PromptOf(EditLine* editor) {
        void* reader = nullptr;
        el_get(editor, EL_CLIENTDATA, &reader);
        return static_cast<TerminalReader*>(reader)->prompt_.data();
    }

    FILE* output_;
    EditLine* editor_;
    History* history_;
    std::string prompt_;
    std::wstring queued_;  // read and not yet handed to libedit
    std::mbstate_t state_{};
    struct sigaction previousActions_[std::size(kCaughtSignals)]{};
};

}  // namespace

std::unique_ptr<LineReader> MakeStreamReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> MakeTerminalReader() {
    if (::isatty(STDIN_FILENO) != 1) return nullptr;
    if (::isatty(STDOUT_FILENO) == 1) return std::make_unique<TerminalReader>(stdout);
    FILE* terminal = std::fopen("/dev/tty", "w");
    if (terminal == nullptr) return nullptr;
    return std::make_unique<TerminalReader>(terminal);
}

}  // namespace zt
