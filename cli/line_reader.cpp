// Line input: libedit on a terminal, std::getline elsewhere.
#include "cli/line_reader.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>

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

  private:
    std::istream& in_;
    std::ostream& out_;
};

volatile std::sig_atomic_t interruptSeen = 0;

void NoteInterrupt(int /*signal*/) {
    interruptSeen = 1;
}

void BlockInterrupts(bool block) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &interrupt, nullptr);
}

// libedit's own key reader waits again when a signal breaks off its read, so a Ctrl+C would go
// unseen until the next key. Ctrl+C stays blocked except while this waits for a key, so one
// pressed while text was printed arrives here too, and no write to the terminal is broken off.
int ReadKey(EditLine* /*editor*/, wchar_t* key) {
    std::mbstate_t state{};
    for (;;) {
        sigset_t anySignal;
        sigemptyset(&anySignal);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (interruptSeen != 0) return -1;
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
        struct sigaction action {};
        action.sa_handler = &NoteInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInterrupt_);
        BlockInterrupts(true);
    }
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;
    ~TerminalReader() override {
        BlockInterrupts(false);
        sigaction(SIGINT, &previousInterrupt_, nullptr);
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

  private:
    static constexpr int kHistorySize = 200;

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

    static const char* PromptOf(EditLine* editor) {
        void* reader = nullptr;
        el_get(editor, EL_CLIENTDATA, &reader);
        return static_cast<TerminalReader*>(reader)->prompt_.c_str();
    }

    EditLine* editor_;
    History* history_;
    std::string prompt_;
    struct sigaction previousInterrupt_ {};
};

}  // namespace

std::unique_ptr<LineReader> MakeStreamReader(std::istream& in, std::ostream& out) {
    return std::make_unique<StreamReader>(in, out);
}

std::unique_ptr<LineReader> MakeTerminalReader() {
    return std::make_unique<TerminalReader>();
}

}  // namespace zt
