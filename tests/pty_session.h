// A program run on a pseudo-terminal of a given size, driven by typed keys as a player would.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace zt::testing {

class PtySession {
  public:
    // Starts `argv` (a program path and its arguments) on a terminal `columns` wide, in a UTF-8
    // locale with TERM=xterm.
    PtySession(const std::vector<std::string>& argv, unsigned short columns);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Types `keys` once the program reads keys one by one (the line editor has switched the
    // terminal out of line mode): keys typed before would reach it as a cooked line.
    void Type(std::string_view keys);
    // Reads until `text` has been printed `count` times in all; false when the program ends, or
    // stays silent for ten seconds, first.
    bool WaitFor(std::string_view text, std::size_t count = 1);
    // Reads to the end and returns the program's exit status; -1 when a signal ended it, or when
    // it was still running after ten silent seconds and had to be ended.
    int WaitForExit();
    // Makes the terminal `columns` wide; the kernel tells the program with SIGWINCH.
    void Resize(unsigned short columns);
    // Everything printed so far, with carriage returns and escape sequences taken out.
    std::string PlainOutput() const;
    // Everything printed so far, byte for byte.
    const std::string& RawOutput() const { return output_; }
    // Reads what is there, waiting for the program to print something; false at the end of the
    // output or after ten silent seconds.
    bool ReadMore();

  private:
    // False when the terminal is still in line mode after ten seconds.
    bool WaitForLineEditing() const;

    pid_t child_ = -1;
    int master_ = -1;
    std::string output_;
};

// The screen as a terminal draws it: a program in a tmux pane `columns` wide and 24 high,
// the tmux client on a PtySession, and the rows read with tmux's capture-pane. Keys go to the
// pane byte for byte (send-keys -H), never read as keys by tmux on the way.
class TmuxScreen {
  public:
    // Starts `argv` (a program and its arguments) in the pane; tmux's socket and settings go into
    // `folder`.
    TmuxScreen(const std::vector<std::string>& argv, unsigned short columns,
               const std::string& folder);
    ~TmuxScreen();
    TmuxScreen(const TmuxScreen&) = delete;
    TmuxScreen& operator=(const TmuxScreen&) = delete;

    void Type(std::string_view keys) const;
    // Waits until `shown` holds for the screen; false when it still does not once the terminal
    // has stayed unchanged for ten seconds.
    bool WaitFor(const std::function<bool(const TmuxScreen&)>& shown);
    // The rows of the pane, each without its trailing blanks.
    std::vector<std::string> Rows() const;
    // The cursor's column and row.
    std::pair<int, int> Cursor() const;
    // Makes the terminal, and so the pane, `columns` wide.
    void Resize(unsigned short columns) { client_.Resize(columns); }

  private:
    // Runs tmux with `arguments` on this screen's server; its output.
    std::string Tmux(const std::string& arguments) const;

    std::string socket_;
    PtySession client_;
};

}  // namespace zt::testing
