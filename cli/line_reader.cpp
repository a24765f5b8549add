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

std::string Utf8(std::wstring_view text) {
    std::string utf8;
    FromWide(text).toUTF8String(utf8);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    return ToWide(icu::UnicodeString::fromUTF8(utf8));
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

// The words Alt+B, Alt+F and Alt+Backspace go by: letters and digits.
bool IsWordCharacter(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}
// The words Ctrl+W cuts, as libedit has them: also *?_-.[]~=, so a file name is one.
bool IsCutWordCharacter(wchar_t c) {
    return IsWordCharacter(c) || std::wstring_view(L"*?_-.[]~=").find(c) != std::wstring_view::npos;
}

// Where a word move lands: over the characters that are no part of a word, then over a word,
// one whole character at a time (a character is of a word when its first code point is); forward
// it ends after the word, as Alt+F does.
std::size_t WordStartBefore(const EditedLine& line, bool (*inWord)(wchar_t) = &IsWordCharacter) {
    const std::vector<std::size_t> b = ClusterBoundaries(line.text);
    auto at = std::lower_bound(b.begin(), b.end(), line.cursor);
    const auto wordBefore = [&] { return inWord(line.text[*(at - 1)]); };
    while (at != b.begin() && !wordBefore()) --at;
    while (at != b.begin() && wordBefore()) --at;
    return *at;
}
std::size_t WordEndAfter(const EditedLine& line) {
    const std::vector<std::size_t> b = ClusterBoundaries(line.text);
    auto at = std::lower_bound(b.begin(), b.end(), line.cursor);
    const auto wordAfter = [&] { return IsWordCharacter(line.text[*at]); };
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

// A key's escape sequence, read a character at a time after ESC: one key (Alt and that key, or
// Escape and then it), ESC O and a final character, ESC [ with parameters up to a final byte, or
// ESC [ [ and a letter, as the Linux console sends F1 to F5.
class EscapeSequence {
  public:
    // Takes the next character; true once the sequence is whole.
    bool Add(wchar_t c) {
        keys_ += c;
        if (keys_.size() == 1) return c != L'[' && c != L'O';
        if (keys_[0] == L'O') return true;
        if (keys_.size() == 2 && c == L'[') return false;
        return keys_[1] == L'[' || (c >= 0x40 && c <= 0x7E);
    }
    // ESC [ or ESC O rather than one key after ESC.
    bool IsControlSequence() const { return keys_.size() > 1; }
    std::wstring_view Parameters() const {
        if (keys_.size() < 2 || keys_[0] == L'O') return {};
        return std::wstring_view(keys_).substr(1, keys_.size() - 2);
    }
    wchar_t Final() const { return keys_.back(); }

  private:
    std::wstring keys_;
};

// Where the escape sequence at `pos` ends: after its last character, or at the end of `text`.
std::size_t EscapeSequenceEnd(std::wstring_view text, std::size_t pos) {
    EscapeSequence sequence;
    std::size_t end = pos + 1;
    while (end < text.size() && !sequence.Add(text[end])) ++end;
    return std::min(end + 1, text.size());
}

// A place on the terminal, counted from the row where the prompt starts.
struct Place {
    std::size_t row = 0;
    std::size_t column = 0;
    auto operator<=>(const Place&) const = default;
};

// Where clusters of the `widths` given go on a terminal `columns` wide from the start of a row, as
// the terminal wraps them: a cluster too wide for the rest of a row starts the next one, and a
// space fills the rest of the row, which the terminal would leave as it was.
struct Layout {
    std::vector<Place> before;  // where each cluster's filling space, if any, goes; then the end
    std::vector<Place> start;   // where each cluster goes
    std::vector<bool> padded;   // whether a filling space goes before the cluster
};

Layout LayOut(const std::vector<std::size_t>& widths, std::size_t columns) {
    Layout layout;
    Place at;
    for (const std::size_t width : widths) {
        layout.before.push_back(at);
        const bool wraps = width > 0 && at.column + width > columns;
        layout.padded.push_back(wraps && at.column < columns);
        if (wraps) at = {at.row + 1, 0};
        layout.start.push_back(at);
        at.column += width;
    }
    layout.before.push_back(at);
    return layout;
}

// The prompt and the line as the characters a person sees, each with its columns.
struct Clusters {
    std::wstring text;
    std::vector<std::size_t> bounds;  // into text, 0 and its length included
    std::vector<std::size_t> widths;  // one a cluster

    std::size_t Count() const { return widths.size(); }
    std::wstring_view At(std::size_t i) const {
        return std::wstring_view(text).substr(bounds[i], bounds[i + 1] - bounds[i]);
    }
};

Clusters ClustersOf(std::wstring_view prompt, std::wstring_view line) {
    Clusters clusters;
    clusters.text = std::wstring(prompt) + std::wstring(line);
    clusters.bounds = ClusterBoundaries(prompt);
    const std::vector<std::size_t> lineBounds = ClusterBoundaries(line);
    for (auto b = lineBounds.begin() + 1; b != lineBounds.end(); ++b) {
        clusters.bounds.push_back(prompt.size() + *b);
    }
    char32_t previous = 0;
    for (std::size_t i = 0; i + 1 < clusters.bounds.size(); ++i) {
        std::size_t width = 0;
        for (const wchar_t c : clusters.At(i)) {
            width += CodePointColumns(static_cast<char32_t>(c), previous);
            previous = static_cast<char32_t>(c);
        }
        clusters.widths.push_back(width);
    }
    return clusters;
}

// The first cluster in which `a` and `b` differ; the count of both when they are the same.
std::size_t FirstDifference(const Clusters& a, const Clusters& b) {
    std::size_t i = 0;
    while (i < a.Count() && i < b.Count() && a.At(i) == b.At(i)) ++i;
    return i;
}

// The cursor `count` rows up (A) or down (B), or columns right (C).
std::string CursorMove(std::size_t count, char direction) {
    return "\x1b[" + std::to_string(count) + direction;
}

// The prompt and the line as the terminal shows them. libedit's own drawing gives each character
// a cell of its own, so it draws the characters of no width (an accent typed apart, Indic vowel
// signs and virama, a joiner, U+FE0F) over the next one: libedit draws into nothing, and this
// draws each change from the first cluster that differs, by CodePointColumns, so that the cursor
// stands where the terminal has drawn the characters.
class LineDisplay {
  public:
    explicit LineDisplay(FILE* out) : out_(out) {}

    // Shows `prompt` and `line`, the cursor `cursor` characters into the line. The first Show
    // after Leave, Rewrapped or ClearScreen draws all, from where the terminal's cursor is.
    void Show(std::wstring_view prompt, std::wstring_view line, std::size_t cursor,
              std::size_t columns) {
        Clusters next = ClustersOf(prompt, line);
        Layout layout = LayOut(next.widths, columns);
        std::string out;
        if (!drawn_) cursor_ = {};
        const std::size_t same = drawn_ ? FirstDifference(shown_, next) : 0;
        const Place oldEnd = drawn_ ? Shown(layout_.before.back()) : Place{};
        columns_ = columns;
        if (!drawn_ || same < next.Count() || same < shown_.Count()) {
            Draw(next, layout, same, out);
            if (Shown(layout.before.back()) < oldEnd) out += "\x1b[J";  // the old line's rest
        }
        const std::size_t position = prompt.size() + cursor;
        cursorCluster_ = static_cast<std::size_t>(
            std::upper_bound(next.bounds.begin(), next.bounds.end(), position) -
            next.bounds.begin() - 1);
        MoveTo(Shown(cursorCluster_ < next.Count() ? layout.start[cursorCluster_]
                                                   : layout.before.back()),
               out);
        shown_ = std::move(next);
        layout_ = std::move(layout);
        drawn_ = true;
        Write(out);
    }

    // After the terminal has rewrapped what is shown to `columns` wide, as most terminals do on a
    // resize, the cursor keeping its place in the text: back to where the prompt starts now, and
    // the old drawing cleared for the next Show.
    void Rewrapped(std::size_t columns) {
        if (!drawn_) return;
        // The cells as they were drawn, the filling spaces too, which the terminal rewraps alike.
        std::vector<std::size_t> cells;
        std::size_t cursorCell = 0;
        for (std::size_t i = 0; i < shown_.Count(); ++i) {
            if (layout_.padded[i]) cells.push_back(1);
            if (i == cursorCluster_) cursorCell = cells.size();
            cells.push_back(shown_.widths[i]);
        }
        if (cursorCluster_ == shown_.Count()) cursorCell = cells.size();
        if (layout_.before.back().column >= columns_) cells.push_back(1);
        const Layout rewrapped = LayOut(cells, columns);
        columns_ = columns;
        // After the line's last cell the terminal keeps the cursor on that cell's row, even when
        // the row is full.
        const std::size_t rowsUp = cursorCell < cells.size()
                                       ? Shown(rewrapped.start[cursorCell]).row
                                       : rewrapped.before.back().row;
        Write("\r" + (rowsUp > 0 ? CursorMove(rowsUp, 'A') : std::string()) + "\x1b[J");
        drawn_ = false;
    }

    // Clears the screen; the next Show draws at its top.
    void ClearScreen() {
        Write("\x1b[H\x1b[2J");
        drawn_ = false;
    }

    // Leaves the line with the cursor after its end, on a row of its own when `newRow`.
    void Leave(bool newRow) {
        if (!drawn_) return;
        std::string out;
        const Place end = Shown(layout_.before.back());
        MoveTo(end, out);
        // A line that fills its last row has put the cursor at the start of the next already.
        if (newRow && (end.column > 0 || end.row == 0)) out += "\r\n";
        Write(out);
        drawn_ = false;
    }

  private:
    // Where the terminal shows the cursor for `place`: after a full row, at the next one's start.
    Place Shown(Place place) const {
        return place.column >= columns_ ? Place{place.row + 1, 0} : place;
    }

    // Draws `next` from its cluster `from` on, each cluster in NFC as the answer is kept, however
    // its letter and accents came in. A row filled to its end is drawn again from its last
    // cluster, so that the terminal wraps to the next row itself, and rewraps the rows as one
    // line on a resize. Ending on a full row, a space is drawn on the next, so that the cursor
    // can go there, beyond the right margin.
    void Draw(const Clusters& next, const Layout& layout, std::size_t from, std::string& out) {
        while (from > 0 && layout.before[from].column >= columns_) --from;
        MoveTo(layout.before[from], out);
        if (from == next.Count()) return;
        for (std::size_t i = from; i < next.Count(); ++i) {
            if (layout.padded[i]) out += ' ';
            out += Utf8(Nfc(next.At(i)));
        }
        const Place end = layout.before.back();
        cursor_ = end;
        if (end.column >= columns_) {
            out += " \r";
            cursor_ = {end.row + 1, 0};
        }
    }

    void MoveTo(Place target, std::string& out) {
        if (target.row < cursor_.row) out += CursorMove(cursor_.row - target.row, 'A');
        if (target.row > cursor_.row) out += CursorMove(target.row - cursor_.row, 'B');
        if (target.column != cursor_.column) {
            out += '\r';
            if (target.column > 0) out += CursorMove(target.column, 'C');
        }
        cursor_ = target;
    }

    void Write(const std::string& out) {
        std::fputs(out.c_str(), out_);
        std::fflush(out_);
    }

    FILE* out_;
    bool drawn_ = false;
    Clusters shown_;
    Layout layout_;
    std::size_t columns_ = 80;
    std::size_t cursorCluster_ = 0;
    Place cursor_;  // where the terminal's cursor is
};

// Asks the terminal to mark pasted text, so that a paste is inserted rather than read as keys.
void MarkPastes(FILE* terminal, bool on) {
    std::fputs(on ? "\x1b[?2004h" : "\x1b[?2004l", terminal);
    std::fflush(terminal);
}

class TerminalReader;
TerminalReader& ReaderOf(EditLine* editor);

class TerminalReader : public LineReader {
  public:
    // `output` is the terminal the line is edited on; closed with the reader unless stdout.
    // `nowhere` takes libedit's own drawing, and is closed with the reader.
    TerminalReader(FILE* output, FILE* nowhere);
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
        std::fclose(nowhere_);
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

    LineDisplay& Display() { return display_; }
    // The text last cut with Ctrl+W, Ctrl+U or Ctrl+K, for Ctrl+Y.
    std::wstring& Cut() { return cut_; }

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
        prompt_ = Wide(prompt);
        el_resize(editor_);
        MarkPastes(output_, true);
        ReadLine line;
        int count = 0;
        const wchar_t* typed = el_wgets(editor_, &count);
        MarkPastes(output_, false);
        if (typed == nullptr) {
            display_.Leave(false);
            return line;
        }
        std::wstring text(typed, static_cast<std::size_t>(count));
        if (!text.empty() && text.back() == L'\n') text.pop_back();
        display_.Show(prompt_, text, text.size(), Columns());
        display_.Leave(true);
        line.status = LineStatus::Typed;
        line.text = Utf8(Nfc(text));
        return line;
    }

    std::size_t Columns() const {
        int columns = 0;
        el_get(editor_, EL_GETTC, "co", &columns);
        return columns > 0 ? static_cast<std::size_t>(columns) : 80;
    }

    // Draws the line as libedit holds it now.
    void ShowLine() {
        const EditedLine line = LineOf(editor_);
        display_.Show(prompt_, line.text, line.cursor, Columns());
    }

    // After fg the shell has the terminal in its own mode, and its lines stand where the prompt
    // was: the editing mode comes back, and the prompt and the line are drawn afresh below them
    // (and below the line itself, when the program was stopped and started again from outside).
    void ComeBackFromStop() {
        el_set(editor_, EL_PREP_TERM, 0);
        el_set(editor_, EL_PREP_TERM, 1);
        MarkPastes(output_, true);
        display_.Leave(true);
    }

    // Ctrl+Z: the terminal goes back to the mode the shell expects, the shell's message starts on
    // a line of its own, and the program stops as it would have without a handler.
    void StopForTheShell() {
        MarkPastes(output_, false);
        el_set(editor_, EL_PREP_TERM, 0);
        display_.Leave(true);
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
        // The SIGCONT of fg, still blocked, is answered here at once rather than by a second
        // redraw.
        sigset_t resume;
        sigemptyset(&resume);
        sigaddset(&resume, SIGCONT);
        const timespec now{};
        ::sigtimedwait(&resume, nullptr, &now);
        ComeBackFromStop();
    }

    // The terminal rewraps the line on screen to its new width (as most terminals do); the
    // prompt and the line are drawn afresh at that width.
    void FollowResize() {
        el_resize(editor_);
        display_.Rewrapped(Columns());
    }

    // Acts on the signals noted while waiting for a key; false when Ctrl+C ends the read.
    bool HandleNotedSignals() {
        if (interruptSeen != 0) return false;
        if (suspendSeen != 0) {
            suspendSeen = 0;
            StopForTheShell();
        }
        if (continueSeen != 0) {
            continueSeen = 0;
            ComeBackFromStop();
        }
        if (resizeSeen != 0) {
            resizeSeen = 0;
            FollowResize();
        }
        return true;
    }

    // Draws the line and waits for input on the terminal, acting on the signals noted meanwhile;
    // false when Ctrl+C or a failure ends the read. The caught signals stay blocked except while
    // this waits, so one that comes while text is printed arrives here too, and no write to the
    // terminal is broken off.
    bool WaitForInput() {
        for (;;) {
            sigset_t anySignal;
            sigemptyset(&anySignal);
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (!HandleNotedSignals()) return false;
            ShowLine();
            if (::ppoll(&input, 1, nullptr, &anySignal) >= 0) return true;
            if (errno != EINTR) return false;
        }
    }

    // libedit's own key reader waits again when a signal breaks off its read, so a Ctrl+C would
    // go unseen until the next key: this one waits by WaitForInput, which draws the line first.
    // It reads what has come at once, a paste or the bytes of one key, and hands out its
    // characters in NFC, each escape sequence apart so that no key's letter joins an accent.
    static int ReadKey(EditLine* editor, wchar_t* key) {
        TerminalReader& reader = ReaderOf(editor);
        while (reader.queued_.empty()) {
            const int read = reader.ReadBatch();
            if (read <= 0) return read;
        }
        *key = reader.queued_.front();
        reader.queued_.erase(0, 1);
        return 1;
    }

    // Reads the bytes there are, at least one, into queued_; 0 at the end of the input, -1 when
    // Ctrl+C or a failure ends the read.
    int ReadBatch() {
        if (!WaitForInput()) return -1;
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

    FILE* output_;
    FILE* nowhere_;
    EditLine* editor_;
    History* history_;
    LineDisplay display_;
    std::wstring prompt_;
    std::wstring cut_;
    std::wstring queued_;  // read and not yet handed to libedit
    std::mbstate_t state_{};
    struct sigaction previousActions_[std::size(kCaughtSignals)]{};
};

TerminalReader& ReaderOf(EditLine* editor) {
    void* reader = nullptr;
    el_get(editor, EL_CLIENTDATA, &reader);
    return *static_cast<TerminalReader*>(reader);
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

// Deletes from the cursor to `place` and keeps what went for Ctrl+Y.
unsigned char CutTo(EditLine* editor, std::size_t place) {
    const EditedLine line = LineOf(editor);
    const auto [from, to] = std::minmax(place, line.cursor);
    if (from == to) return CC_NORM;
    ReaderOf(editor).Cut() = std::wstring(line.text.substr(from, to - from));
    return DeleteTo(editor, place);
}

unsigned char CutWordBefore(EditLine* editor, int /*key*/) {
    return CutTo(editor, WordStartBefore(LineOf(editor), &IsCutWordCharacter));
}
unsigned char CutToEnd(EditLine* editor, int /*key*/) {
    return CutTo(editor, LineOf(editor).text.size());
}
unsigned char CutLine(EditLine* editor, int /*key*/) {
    MoveTo(editor, LineOf(editor).text.size());
    return CutTo(editor, 0);
}

unsigned char PutBackCut(EditLine* editor, int /*key*/) {
    const std::wstring& cut = ReaderOf(editor).Cut();
    if (cut.empty()) return CC_NORM;
    el_winsertstr(editor, cut.c_str());
    return CC_REFRESH;
}

// Ctrl+T as libedit has it, by the characters a person sees: within the line the cursor steps on
// one, and the two before it change places.
unsigned char Transpose(EditLine* editor, int /*key*/) {
    if (ClusterBoundaries(LineOf(editor).text).size() < 3) return CC_NORM;  // fewer than two
    if (LineOf(editor).cursor < LineOf(editor).text.size()) ClusterRight(editor, 0);
    const EditedLine line = LineOf(editor);
    const std::size_t second = ClusterBefore(line);
    const std::size_t first = ClusterBefore({line.text, second});
    if (first == second) return CC_NORM;
    const std::wstring swapped = std::wstring(line.text.substr(second, line.cursor - second)) +
                                 std::wstring(line.text.substr(first, second - first));
    el_wdeletestr(editor, static_cast<int>(line.cursor - first));
    el_winsertstr(editor, swapped.c_str());
    return CC_REFRESH;
}

unsigned char ClearScreen(EditLine* editor, int /*key*/) {
    ReaderOf(editor).Display().ClearScreen();
    return CC_NORM;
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
unsigned char ControlSequence(EditLine* editor, const EscapeSequence& sequence) {
    const EditedLine line = LineOf(editor);
    const std::wstring_view parameters = sequence.Parameters();
    const bool plain = parameters.empty() || parameters == L"1";
    const bool word = parameters == L"1;5" || parameters == L"1;3";
    switch (sequence.Final()) {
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

// Alt and a key, or Escape and then a key, which a terminal sends alike: Alt+B, Alt+F and
// Alt+Backspace move or delete by word, and any other key does what it does alone.
unsigned char AltKey(EditLine* editor, wchar_t key) {
    const EditedLine line = LineOf(editor);
    switch (key) {
        case L'b':
            return MoveTo(editor, WordStartBefore(line));
        case L'f':
            return MoveTo(editor, WordEndAfter(line));
        case L'\x7f':
        case L'\b':
            return DeleteTo(editor, WordStartBefore(line));
        default: {
            const wchar_t alone[] = {key, L'\0'};
            el_wpush(editor, alone);
            return CC_NORM;
        }
    }
}

// Every key that starts with Escape: the arrows, Home, End and Delete by the characters a person
// sees, word moves with Alt or Ctrl, a paste; a sequence bound to nothing here does nothing at
// all, rather than putting its letters into the answer.
unsigned char EscapeKey(EditLine* editor, int /*key*/) {
    EscapeSequence sequence;
    wchar_t next = 0;
    do {
        if (el_wgetc(editor, &next) != 1) return CC_NORM;
    } while (!sequence.Add(next));
    return sequence.IsControlSequence() ? ControlSequence(editor, sequence)
                                        : AltKey(editor, sequence.Final());
}

struct EditorFunction {
    const wchar_t* name;
    const wchar_t* help;
    unsigned char (*function)(EditLine*, int);
};
// The wide form of EL_ADDFN keeps these names as they are; the narrow one copies them and never
// frees the copies.
const EditorFunction kEditorFunctions[] = {
    {L"zt-escape", L"A key sent as an escape sequence", &EscapeKey},
    {L"zt-left", L"Move back over one character as shown", &ClusterLeft},
    {L"zt-right", L"Move on over one character as shown", &ClusterRight},
    {L"zt-backspace", L"Delete the character as shown before the cursor", &DeleteClusterBefore},
    {L"zt-delete-or-end", L"Delete the next character; on an empty line, end the input",
     &DeleteOrEnd},
    {L"zt-cut-word", L"Cut the word before the cursor", &CutWordBefore},
    {L"zt-cut-to-end", L"Cut from the cursor to the end of the line", &CutToEnd},
    {L"zt-cut-line", L"Cut the whole line", &CutLine},
    {L"zt-put-back", L"Put back the text cut last", &PutBackCut},
    {L"zt-transpose", L"Swap the two characters as shown before the cursor", &Transpose},
    {L"zt-clear-screen", L"Clear the screen and draw the line at its top", &ClearScreen},
};

// What every control key does: one of the functions above, one of libedit's, or nothing at all
// (ed-ignore). Keys left to libedit would insert control characters (Ctrl+V, Ctrl+@), search
// the remembered lines (Ctrl+R), or ring the bell (Tab).
struct KeyBinding {
    const char* key;
    const char* function;
};
const KeyBinding kKeyBindings[] = {
    {"^@", "ed-ignore"},       {"^A", "ed-move-to-beg"},   {"^B", "zt-left"},
    {"^C", "ed-ignore"},       {"^D", "zt-delete-or-end"}, {"^E", "ed-move-to-end"},
    {"^F", "zt-right"},        {"^G", "ed-ignore"},        {"^H", "zt-backspace"},
    {"^I", "ed-ignore"},       {"^J", "ed-newline"},       {"^K", "zt-cut-to-end"},
    {"^L", "zt-clear-screen"}, {"^M", "ed-newline"},       {"^N", "ed-next-history"},
    {"^O", "ed-ignore"},       {"^P", "ed-prev-history"},  {"^Q", "ed-ignore"},
    {"^R", "ed-ignore"},       {"^S", "ed-ignore"},        {"^T", "zt-transpose"},
    {"^U", "zt-cut-line"},     {"^V", "ed-ignore"},        {"^W", "zt-cut-word"},
    {"^X", "ed-ignore"},       {"^Y", "zt-put-back"},      {"^Z", "ed-ignore"},
    {"^[", "zt-escape"},       {"^\\", "ed-ignore"},       {"^]", "ed-ignore"},
    {"^^", "ed-ignore"},       {"^_", "ed-ignore"},        {"^?", "zt-backspace"},
};

TerminalReader::TerminalReader(FILE* output, FILE* nowhere)
    : output_(output),
      nowhere_(nowhere),
      editor_(el_init_fd("zanytales-cli", stdin, nowhere, stderr, STDIN_FILENO, fileno(output),
                         STDERR_FILENO)),
      history_(history_init()),
      display_(output) {
    HistEvent event;
    history(history_, &event, H_SETSIZE, kHistorySize);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_HIST, history, history_);
    el_set(editor_, EL_CLIENTDATA, this);
    el_wset(editor_, EL_GETCFN, &TerminalReader::ReadKey);
    // Ctrl+S and Ctrl+Q reach the editor rather than stopping the output, and Ctrl+\ does not
    // quit, while a line is edited.
    el_set(editor_, EL_SETTY, "-d", "-ixon", "-quit", nullptr);
    for (const EditorFunction& function : kEditorFunctions) {
        el_wset(editor_, EL_ADDFN, function.name, function.help, function.function);
    }
    for (const KeyBinding& binding : kKeyBindings) {
        el_set(editor_, EL_BIND, binding.key, binding.function, nullptr);
    }
    CatchSignals();
}

}  // namespace

std::unique_ptr<LineReader> MakeStreamReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> MakeTerminalReader() {
    if (::isatty(STDIN_FILENO) != 1) return nullptr;
    FILE* nowhere = std::fopen("/dev/null", "w");
    if (nowhere == nullptr) return nullptr;
    if (::isatty(STDOUT_FILENO) == 1) return std::make_unique<TerminalReader>(stdout, nowhere);
    FILE* terminal = std::fopen("/dev/tty", "w");
    if (terminal == nullptr) {
        std::fclose(nowhere);
        return nullptr;
    }
    return std::make_unique<TerminalReader>(terminal, nowhere);
}

}  // namespace zt
