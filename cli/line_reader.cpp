// Line input: libedit on a terminal, std::getline elsewhere.
#include "cli/line_reader.h"

#include <histedit.h>

#include <csignal>
#include <cstdio>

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

// Ctrl+C is taken only while a line is read; pressed while text is printed, it waits, so that no
// write to the terminal is broken off.
void TakeInterrupts(bool take) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(take ? SIG_UNBLOCK : SIG_BLOCK, &interrupt, nullptr);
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
        el_set(editor_, EL_ADDFN, "zt-delete-or-end",
               "Delete the next character; on an empty line, end the input", &DeleteOrEnd);
        el_set(editor_, EL_BIND, "^D", "zt-delete-or-end", nullptr);
        // Without SA_RESTART, Ctrl+C breaks off the read that waits for a key.
        struct sigaction action {};
        action.sa_handler = &NoteInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInterrupt_);
        TakeInterrupts(false);
    }
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;
    ~TerminalReader() override {
        TakeInterrupts(true);
        sigaction(SIGINT, &previousInterrupt_, nullptr);
        el_end(editor_);
        history_end(history_);
    }

    ReadLine Read(const std::string& prompt) override {
        // A Ctrl+C pressed while text was being printed arrives now and counts for this read.
        TakeInterrupts(true);
        ReadLine line = interruptSeen == 0 ? ReadEdited(prompt) : ReadLine{};
        TakeInterrupts(false);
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
