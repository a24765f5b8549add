// Line input: libedit on a terminal, std::getline elsewhere.
#include "cli/line_reader.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>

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

// After fg the shell has the terminal in its own mode, and its lines stand where the prompt was:
// the editing mode comes back and the prompt and the line are drawn afresh below them.
void ComeBackFromStop(EditLine* editor) {
    el_set(editor, EL_PREP_TERM, 0);
    el_set(editor, EL_PREP_TERM, 1);
    el_set(editor, EL_REFRESH);
}

// Ctrl+Z: the terminal goes back to the mode the shell expects, the shell's message starts on a
// line of its own, and the program stops as it would have without a handler.
void StopForTheShell(EditLine* editor) {
    el_set(editor, EL_PREP_TERM, 0);
    std::fputs("\n", stdout);
    std::fflush(stdout);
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
    std::fputs(back.c_str(), stdout);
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

// libedit's own key reader waits again when a signal breaks off its read, so a Ctrl+C would go
// unseen until the next key. The caught signals stay blocked except while this waits for a key,
// so one that comes while text is printed arrives here too, and no write to the terminal is
// broken off.
int ReadKey(EditLine* editor, wchar_t* key) {
    std::mbstate_t state{};
    for (;;) {
        sigset_t anySignal;
        sigemptyset(&anySignal);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (!HandleNotedSignals(editor)) return -1;
        if (::ppoll(&input, 1, nullptr, &anySignal) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        char byte = 0;
        const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
        if (count == 0) return 0;
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return -1;
        }
        const std::size_t used = std::mbrtowc(key, &byte, 1, &state);
        if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of one character
        if (used == static_cast<std::size_t>(-1)) {
            *key = L'\uFFFD';
            state = std::mbstate_t{};
        } else if (used == 0) {
            *key = L'\0';
        }
        return 1;
    }
}

// Keys that terminals send differently from what libedit's terminal description gives it: word
// moves with Ctrl or Alt and the arrows, and Home and End as rxvt and the Linux console send them.
struct KeyBinding {
    const char* keys;
    const char* command;
};
constexpr KeyBinding kExtraBindings[] = {
    {"\\e[1;5D", "ed-prev-word"}, {"\\e[1;5C", "em-next-word"}, {"\\e[1;3D", "ed-prev-word"},
    {"\\e[1;3C", "em-next-word"}, {"\\eb", "ed-prev-word"},     {"\\ef", "em-next-word"},
    {"\\e[7~", "ed-move-to-beg"}, {"\\e[8~", "ed-move-to-end"}, {"\\e[1~", "ed-move-to-beg"},
    {"\\e[4~", "ed-move-to-end"},
};

class TerminalReader : public LineReader {
  public:
    TerminalReader()
        : editor_(el_init("zanytales-cli", stdin, stdout, stderr)), history_(history_init()) {
        HistEvent event;
        history(history_, &event, H_SETSIZE, kHistorySize);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_HIST, history, history_);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, &TerminalReader::PromptOf);
        el_wset(editor_, EL_GETCFN, &ReadKey);
        // The wide form keeps these names as they are; the narrow one copies them and never
        // frees the copies.
        el_wset(editor_, EL_ADDFN, L"zt-delete-or-end",
                L"Delete the next character; on an empty line, end the input", &DeleteOrEnd);
        el_set(editor_, EL_BIND, "^D", "zt-delete-or-end", nullptr);
        for (const KeyBinding& binding : kExtraBindings) {
            el_set(editor_, EL_BIND, binding.keys, binding.command, nullptr);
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
        ReadLine line;
        int count = 0;
        const char* typed = el_gets(editor_, &count);
        if (typed == nullptr) return line;
        line.status = LineStatus::Typed;
        line.text = typed;
        if (!line.text.empty() && line.text.back() == '\n') line.text.pop_back();
        return line;
    }

    // Ctrl+D as the shell has it, without libedit's echo of "^D" on the prompt's line.
    static unsigned char DeleteOrEnd(EditLine* editor, int /*key*/) {
        const LineInfo* line = el_line(editor);
        if (line->buffer == line->lastchar) return CC_EOF;
        if (line->cursor == line->lastchar) return CC_NORM;
        el_cursor(editor, 1);
        el_deletestr(editor, 1);
        return CC_REFRESH;
    }

    // Of the type libedit calls it by, which FollowResize calls it by too.
    static char* PromptOf(EditLine* editor) {
        void* reader = nullptr;
        el_get(editor, EL_CLIENTDATA, &reader);
        return static_cast<TerminalReader*>(reader)->prompt_.data();
    }

    EditLine* editor_;
    History* history_;
    std::string prompt_;
    struct sigaction previousActions_[std::size(kCaughtSignals)]{};
};

}  // namespace

std::unique_ptr<LineReader> MakeStreamReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> MakeTerminalReader() {
    return std::make_unique<TerminalReader>();
}

}  // namespace zt
