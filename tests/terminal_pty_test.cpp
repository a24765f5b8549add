// The terminal player on a real pseudo-terminal: line editing, keys, wrapping by display width.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "cli/terminal_text.h"
#include "language/translate.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::CountOf;
using testing::PtySession;
using testing::StoryBytes;
using testing::TempDir;
using testing::TmuxScreen;

// Each answer's keys, and the answer they are to leave in the story.
using KeysAndAnswers = std::vector<std::pair<std::string, std::string>>;

const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kDelete = "\x1b[3~";
const std::string kBackspace = "\x7f";
const std::string kCtrlA = "\x01";
const std::string kCtrlF = "\x06";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kUp = "\x1b[A";
const std::string kCtrlLeft = "\x1b[1;5D";
const std::string kCtrlRight = "\x1b[1;5C";
const std::string kAltB =
    "\x1b"
    "b";
const std::string kAltF =
    "\x1b"
    "f";
const std::string kCtrlK = "\x0b";
const std::string kCtrlL = "\x0c";
const std::string kCtrlT = "\x14";
const std::string kCtrlU = "\x15";
const std::string kCtrlV = "\x16";
const std::string kCtrlW = "\x17";
const std::string kCtrlY = "\x19";
const std::string kEscape = "\x1b";
const std::string kInterrupt = "\x03";
const std::string kSuspend = "\x1a";
const std::string kEndOfInput = "\x04";
const std::string kChoice = "Your choice: ";
const std::string kAsked = "Your response please: ";

// The lines printed between the finished story's heading and the save offer.
std::vector<std::string> FinishedLines(const std::string& plain, const std::string& heading) {
    const std::size_t start = plain.rfind(heading);
    const std::size_t end = plain.find("To keep this story", start);
    std::vector<std::string> lines;
    if (start == std::string::npos || end == std::string::npos) return lines;
    std::istringstream text(plain.substr(start + heading.size(), end - start - heading.size()));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class TerminalPtyTest : public ::testing::Test {
  protected:
    std::vector<std::string> Command(const std::string& story) const {
        return {ZT_CLI_PATH, dir_.Write("STORY.ZTB", story)};
    }
    // Starts the player on a folder of one story, chooses it by typing `choice` and waits for
    // its request.
    std::unique_ptr<PtySession> ChooseHatStory(const std::string& choice) const {
        dir_.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
        auto session =
            std::make_unique<PtySession>(std::vector<std::string>{ZT_CLI_PATH, dir_.Folder()}, 80);
        EXPECT_TRUE(session->WaitFor(kChoice));
        session->Type(choice + "\r");
        EXPECT_TRUE(session->WaitFor(kAsked)) << session->PlainOutput();
        return session;
    }
    TempDir dir_;
};

TEST_F(TerminalPtyTest, ArrowsHomeEndAndHistoryEditTheAnswer) {
    PtySession session(
        Command(StoryBytes({"Edit", "Ann", "One [a] two [b] three [c] four [d] five [e]."})), 80);
    const KeysAndAnswers keysAndAnswers = {
        {"lam" + kLeft + kLeft + "X", "lXam"},
        {"bc" + kHome + "a" + kEnd + "d", "abcd"},
        {kUp + kUp + "!", "lXam!"},
        // Ctrl+D on a line with text deletes the character under the cursor.
        {"xyz" + kHome + kEndOfInput, "yz"},
        {"tail", "tail"},
    };
    std::size_t asked = 0;
    for (const auto& [keys, answer] : keysAndAnswers) {
        ASSERT_TRUE(session.WaitFor(kAsked, ++asked)) << session.PlainOutput();
        session.Type(keys + "\r");
    }
    ASSERT_TRUE(session.WaitFor("Press Enter to finish")) << session.PlainOutput();
    EXPECT_EQ(FinishedLines(session.PlainOutput(), "by Ann\n"),
              std::vector<std::string>{"One lXam two abcd three lXam!  four yz five tail."});
    session.Type("\r");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// A story of `count` requests, one word a request, so that each answer shows in the story alone.
std::string StoryOfRequests(std::size_t count) {
    std::string story;
    for (std::size_t i = 0; i < count; ++i) story += "[r" + std::to_string(i) + "] .";
    return StoryBytes({"Keys", "Ann", story});
}

// Types each line of keys as one answer; returns the finished story's text, its lines joined
// again where they were wrapped.
std::string AnswerEach(PtySession& session, const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(session.WaitFor(kAsked, i + 1)) << session.PlainOutput();
        session.Type(keys[i] + "\r");
    }
    EXPECT_TRUE(session.WaitFor("Press Enter to finish")) << session.PlainOutput();
    const std::vector<std::string> lines = FinishedLines(session.PlainOutput(), "by Ann\n");
    std::string story;
    for (const std::string& line : lines) story += (story.empty() ? "" : " ") + line;
    return story;
}

// Types each pair's keys as one answer of a StoryOfRequests story, and expects the finished
// story to hold each pair's answer in turn.
void ExpectEachAnswer(PtySession& session, const KeysAndAnswers& keysAndAnswers) {
    std::vector<std::string> keys;
    std::string expected;
    for (const auto& [typed, answer] : keysAndAnswers) {
        keys.push_back(typed);
        expected += answer + " .";
    }
    EXPECT_EQ(AnswerEach(session, keys), expected);
}

TEST_F(TerminalPtyTest, WordMovesAndEveryTerminalsHomeAndEnd) {
    const KeysAndAnswers keysAndAnswers = {
        {"one two three" + kCtrlLeft + kCtrlLeft + "X", "one Xtwo three"},
        {"one two three" + kHome + kCtrlRight + "X", "oneX two three"},
        {"one two three" + kAltB + "X", "one two Xthree"},
        {"one two three" + kHome + kAltF + kAltF + "X", "one twoX three"},
        {"mid" + std::string("\x1b[7~") + "<" + std::string("\x1b[8~") + ">", "<mid>"},
        {"mid" + std::string("\x1b[1~") + "<" + std::string("\x1b[4~") + ">", "<mid>"},
    };
    PtySession session(Command(StoryOfRequests(keysAndAnswers.size())), 80);
    ExpectEachAnswer(session, keysAndAnswers);
    session.Type("\r");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// What is kept is what was shown: text comes in NFC without characters that reorder or hide the
// line, and the cursor and the deleting keys go over a letter and its accents, or an emoji
// sequence, as one character.
TEST_F(TerminalPtyTest, EditsByTheCharactersAPersonSees) {
    const std::string eAcute = "\xC3\xA9";  // U+00E9
    const std::string acute = "\xCC\x81";   // U+0301, combining
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    const KeysAndAnswers keysAndAnswers = {
        {"xe" + acute + kBackspace, "x"},
        {"xe" + acute, "x" + eAcute},
        {"ae" + acute + "b" + kHome + kRight + kRight + "X", "a" + eAcute + "Xb"},
        // No single character stands for q and an acute: the two stay together.
        {"q" + acute + kLeft + "X", "Xq" + acute},
        {"q" + acute + "r" + kLeft + kLeft + kDelete, "r"},
        {"a" + family + kLeft + "X", "aX" + family},
        {"a" + family + kBackspace + "b", "ab"},
        {"a" + family + "b" + kCtrlA + kCtrlF + kCtrlF + "X", "a" + family + "Xb"},
        // A bidi override or a zero width space would be drawn as it is: it is not kept either.
        {"ab\xE2\x80\xAE"
         "cd\xE2\x80\x8B"
         "ef",
         "abcdef"},
    };
    PtySession session(Command(StoryOfRequests(keysAndAnswers.size())), 80);
    ExpectEachAnswer(session, keysAndAnswers);
    // Saved as it was shown, the accent as one character.
    session.Type(dir_.PathOf("saved.txt") + "\r");
    ASSERT_TRUE(session.WaitFor("Saved in")) << session.PlainOutput();
    EXPECT_NE(dir_.Read("saved.txt").find("x" + eAcute + " ."), std::string::npos);
    EXPECT_EQ(dir_.Read("saved.txt").find("e" + acute), std::string::npos);
    session.Type("\r");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// A key that the editor has no use for does nothing, instead of putting the letters of its
// sequence into the answer.
TEST_F(TerminalPtyTest, KeysBoundToNothingDoNothing) {
    const std::vector<std::string> unbound = {
        "\x1b[2~",    // Insert
        "\x1b[5~",    // Page Up
        "\x1b[6~",    // Page Down
        "\x1b[15~",   // F5
        "\x1b[24~",   // F12
        "\x1bOP",     // F1
        "\x1b[1;2D",  // Shift+Left
        "\x1b[1;2C",  // Shift+Right
        "\x1b[1;5A",  // Ctrl+Up
        "\x1b[2;5~",  // Ctrl+Insert
        // The Linux console's F1 to F5.
        "\x1b[[A",
        "\x1b[[B",
        "\x1b[[C",
        "\x1b[[D",
        "\x1b[[E",
        // The control keys bound to nothing: no search (Ctrl+R), no bell (Tab, Ctrl+G), no quoted
        // control character (Ctrl+V, Ctrl+@), no stopped output (Ctrl+S), no quit (Ctrl+\).
        "\t",
        "\x12",
        "\x07",
        kCtrlV,
        std::string(1, '\0'),
        "\x13",
        "\x11",
        "\x1c",
        "\x0f",
        "\x18\x18",
        "\x1d",
        "\x1e",
        "\x1f",
    };
    PtySession session(Command(StoryOfRequests(unbound.size())), 80);
    KeysAndAnswers keysAndAnswers;
    for (const std::string& key : unbound) keysAndAnswers.push_back({"a" + key + "b", "ab"});
    ExpectEachAnswer(session, keysAndAnswers);
}

// Escape and then a key is that key, as Alt and a key bound to nothing is: a terminal sends the
// two alike. Only Alt+B, Alt+F and Alt+Backspace are keys of their own.
TEST_F(TerminalPtyTest, EscapeThenAKeyIsThatKey) {
    const KeysAndAnswers keysAndAnswers = {
        {"a" + kEscape + "xb", "axb"},
        {"ab" + kEscape + kCtrlA + "X", "Xab"},
        {"a" + kEscape + kEscape + "xb", "axb"},
        {"ab" + kEscape, "ab"},  // and then Enter
        {"one two" + kEscape + kBackspace + "3", "one 3"},
        // Ctrl+V does nothing, so no control character comes into the answer after it.
        {"ab" + kCtrlV + kEscape + "c", "abc"},
        {"ab" + kCtrlV + kCtrlA + "X", "Xab"},
    };
    PtySession session(Command(StoryOfRequests(keysAndAnswers.size())), 80);
    ExpectEachAnswer(session, keysAndAnswers);
}

// What Ctrl+W, Ctrl+U and Ctrl+K cut Ctrl+Y puts back, and Ctrl+W and Ctrl+T go by the characters
// a person sees: a word in any script is cut whole, and two characters swap with their marks.
TEST_F(TerminalPtyTest, CutPutBackAndSwapGoByTheCharactersAPersonSees) {
    const std::string yoruba = "o\u0323\u0300";  // ọ̀ typed as a letter and two marks
    const std::string yorubaNfc = "\u1ECD\u0300";
    const std::string technologist = "👩\u200D💻";
    const KeysAndAnswers keysAndAnswers = {
        {"one two" + kCtrlW + "3", "one 3"},
        {"one two" + kCtrlW + kCtrlY + kCtrlY, "one twotwo"},
        {"a file-name.txt" + kCtrlW + "b", "a b"},
        // A virama and a tone mark are no letters, yet they belong to the word they are in.
        {"राम नमस्ते" + kCtrlW + "जी", "राम जी"},
        {"ile\u0301 k" + yoruba + yoruba + "kan" + kCtrlW + "kan", "il\u00E9 kan"},
        {"abc" + kHome + kRight + kCtrlK + "-" + kCtrlY, "a-bc"},
        {"abc" + kLeft + kCtrlU + "x" + kCtrlY, "xabc"},
        {"ab" + kCtrlT, "ba"},
        {"abc" + kHome + kRight + kCtrlT, "bac"},
        {"x" + yoruba + kCtrlT, yorubaNfc + "x"},
        {"a" + technologist + kCtrlT + "b", technologist + "ab"},
        {"ab" + kCtrlL + "c", "abc"},
    };
    PtySession session(Command(StoryOfRequests(keysAndAnswers.size())), 80);
    ExpectEachAnswer(session, keysAndAnswers);
}

// The terminal is asked to mark a paste, and a marked paste is inserted as text: its line ends (a
// terminal pastes them as Enter) as spaces, its accents in NFC, none of its characters as keys.
TEST_F(TerminalPtyTest, ABracketedPasteInsertsThePastedText) {
    const std::string paste = "\x1b[200~pas" + std::string("te\xCC\x81") + "\rd\x7f\x1b[D\x1b[201~";
    PtySession session(Command(StoryOfRequests(2)), 80);
    EXPECT_EQ(AnswerEach(session, {"<" + paste + ">", "x" + kLeft + paste}),
              "<past\xC3\xA9 d > .past\xC3\xA9 d x .");
    EXPECT_NE(session.RawOutput().find("\x1b[?2004h"), std::string::npos);
}

// A bidi override or an invisible character from the story is named on the terminal, so it can
// neither reorder the line nor hide; the JSON mode passes it on unchanged.
TEST_F(TerminalPtyTest, ABidiOverrideInATitleIsShownEscaped) {
    PtySession session(Command(StoryBytes({"Evil\xE2\x80\xAEreversed\xE2\x80\xAC",
                                           "A\xE2\x80\x8Bnn", "A [noun]."})),
                       80);
    ASSERT_TRUE(session.WaitFor(kAsked)) << session.PlainOutput();
    const std::string shown = session.PlainOutput();
    EXPECT_NE(shown.find("Evil<U+202E>reversed<U+202C>\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("by A<U+200B>nn\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xE2\x80\xAE"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xE2\x80\x8B"), std::string::npos) << shown;
}

// Where each of `parts` is found in `text`, one after the other; npos from the first not found
// after the one before it.
std::vector<std::size_t> PlacesInTurn(const std::string& text,
                                      const std::vector<std::string>& parts) {
    std::vector<std::size_t> places;
    std::size_t from = 0;
    for (const std::string& part : parts) {
        from = from == std::string::npos ? from : text.find(part, from);
        places.push_back(from);
        if (from != std::string::npos) from += part.size();
    }
    return places;
}

// With standard output going to a pipe or file and the answers typed at the terminal, the game's
// dialogue is on the terminal, in order, the line edited there, and standard output gets the
// transcript alone; through tee the story reaches the terminal before the save offer.
TEST_F(TerminalPtyTest, WithTheOutputPipedTheTerminalShowsTheGameInOrder) {
    const std::string story =
        dir_.Write("STORY.ZTB", StoryBytes({"Edit", "Ann", "A [a] hat and a [b]."}));
    const std::string log = dir_.PathOf("log.txt");
    const std::string transcript = "\nEdit\nby Ann\n\nA lXam hat and a box.\n";
    for (const bool teed : {true, false}) {
        SCOPED_TRACE(teed ? "| tee" : ">");
        const std::string into = teed ? " | tee '" + log + "'" : " > '" + log + "'";
        PtySession session({"/bin/sh", "-c", std::string(ZT_CLI_PATH) + " '" + story + "'" + into},
                           80);
        ASSERT_TRUE(session.WaitFor(kAsked)) << session.PlainOutput();
        session.Type("lam" + kLeft + kLeft + "X\r");
        ASSERT_TRUE(session.WaitFor(kAsked, 2)) << session.PlainOutput();
        session.Type("box\r");
        ASSERT_TRUE(session.WaitFor("Press Enter to finish")) << session.PlainOutput();
        session.Type("\r");
        EXPECT_EQ(session.WaitForExit(), 0);
        const std::string shown = session.PlainOutput();
        std::vector<std::string> parts = {"Type of response needed: a  (word 1 of 2)\n", kAsked,
                                          "Type of response needed: b  (word 2 of 2)\n", kAsked};
        if (teed) parts.push_back(transcript);
        parts.push_back("To keep this story, type a file name to save it as text.\n");
        parts.push_back("Press Enter to finish\n> ");
        const std::vector<std::size_t> places = PlacesInTurn(shown, parts);
        EXPECT_EQ(std::count(places.begin(), places.end(), std::string::npos), 0) << shown;
        EXPECT_EQ(shown.find("A lXam hat") == std::string::npos, !teed) << shown;
        EXPECT_EQ(dir_.Read("log.txt"), transcript);
    }
}

// A reader gone from the pipe of standard output ends the game at the first story it cannot
// take, with the write error said on standard error and status 1, not a silent SIGPIPE.
TEST_F(TerminalPtyTest, AClosedPipeEndsTheGameWithAWriteError) {
    const std::string story = dir_.Write("STORY.ZTB", StoryOfRequests(1));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    PtySession session(
        {"/bin/sh", "-c",
         "exec " + std::string(ZT_CLI_PATH) + " '" + story + "' >&" + std::to_string(ends[1])},
        80);
    ::close(ends[1]);
    ASSERT_TRUE(session.WaitFor(kAsked)) << session.PlainOutput();
    session.Type("red\r");
    EXPECT_EQ(session.WaitForExit(), 1) << session.PlainOutput();
    const std::string shown = session.PlainOutput();
    EXPECT_NE(shown.find("zanytales-cli: write error: Broken pipe\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("To keep this story"), std::string::npos) << shown;
}

// Ctrl+Z and fg as a player does them, in an interactive shell with job control: a program
// stopped on its own (without a shell) would never be started again, so the kernel ignores it.
TEST_F(TerminalPtyTest, CtrlZAndFgRedrawTheLineAndEditingWorksAgain) {
    const std::string story = dir_.Write("STORY.ZTB", StoryOfRequests(1));
    PtySession shell({"/bin/bash", "--norc", "--noprofile", "-i"}, 80);
    shell.Type(std::string(ZT_CLI_PATH) + " " + story + "\r");
    ASSERT_TRUE(shell.WaitFor(kAsked)) << shell.PlainOutput();
    shell.Type("abc");
    ASSERT_TRUE(shell.WaitFor(kAsked + "abc"));
    shell.Type(kSuspend);
    ASSERT_TRUE(shell.WaitFor("Stopped")) << shell.PlainOutput();
    shell.Type("fg\r");
    ASSERT_TRUE(shell.WaitFor(kAsked + "abc", 2)) << shell.PlainOutput();
    shell.Type(kLeft + "X\r");
    ASSERT_TRUE(shell.WaitFor("Press Enter to finish")) << shell.PlainOutput();
    EXPECT_EQ(FinishedLines(shell.PlainOutput(), "by Ann\n"), std::vector<std::string>{"abXc ."});
    // Left was read as a key, not echoed by a terminal left in the shell's mode.
    EXPECT_EQ(shell.PlainOutput().find("^["), std::string::npos) << shell.PlainOutput();
    shell.Type("\r");
    // The shell's third prompt: after its start, after the stop, after the program.
    ASSERT_TRUE(shell.WaitFor("bash-", 3)) << shell.PlainOutput();
    shell.Type("exit\r");
    EXPECT_EQ(shell.WaitForExit(), 0);
}

TEST_F(TerminalPtyTest, AResizeWhileTypingRedrawsTheLineAtTheNewWidth) {
    PtySession session(Command(StoryOfRequests(1)), 80);
    ASSERT_TRUE(session.WaitFor(kAsked));
    session.Type("hello wor");
    ASSERT_TRUE(session.WaitFor(kAsked + "hello wor"));
    session.Resize(30);
    // The prompt and the line, 31 columns together, are drawn again and wrap at the 30th.
    ASSERT_TRUE(session.WaitFor(kAsked + "hello w", 2)) << session.PlainOutput();
    session.Type("ld" + kLeft + kLeft + "-\r");
    ASSERT_TRUE(session.WaitFor("Press Enter to finish")) << session.PlainOutput();
    EXPECT_EQ(FinishedLines(session.PlainOutput(), "by Ann\n"),
              std::vector<std::string>{"hello wor-ld ."});
    session.Type("\r");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// The screen through tmux, which draws what the editor writes as a terminal does and reads it
// back (capture-pane, the cursor's place from display-message); tmux's rule of widths is the one
// the editor follows. The rows from the last one the prompt starts on, and the cursor's place.
struct PromptRows {
    std::vector<std::string> rows;
    std::pair<int, int> cursor;  // column, and row counted from the prompt's
    std::size_t prompts = 0;     // rows that start with the prompt, the ones above too
    std::string above;           // the row before the prompt's
};

PromptRows PromptRowsOf(const TmuxScreen& screen) {
    std::vector<std::string> rows = screen.Rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    const std::string prompt = kAsked.substr(0, kAsked.size() - 1);  // its trailing space trimmed
    PromptRows shown;
    std::size_t last = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rfind(prompt, 0) != 0) continue;
        ++shown.prompts;
        last = i;
    }
    if (last == rows.size()) return shown;
    shown.rows.assign(rows.begin() + static_cast<std::ptrdiff_t>(last), rows.end());
    if (last > 0) shown.above = rows[last - 1];
    shown.cursor = screen.Cursor();
    shown.cursor.second -= static_cast<int>(last);
    return shown;
}

// Waits until the prompt's rows are `rows` with the cursor at `cursor`; says what was shown if not.
::testing::AssertionResult ShowsPromptRows(TmuxScreen& screen, std::vector<std::string> rows,
                                           std::pair<int, int> cursor) {
    // As capture-pane shows them: without their trailing blanks, nor the blank rows after them.
    rows.front() = kAsked + rows.front();
    for (std::string& row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    if (screen.WaitFor([&](const TmuxScreen& s) {
            const PromptRows shown = PromptRowsOf(s);
            return shown.rows == rows && shown.cursor == cursor;
        })) {
        return ::testing::AssertionSuccess();
    }
    const PromptRows shown = PromptRowsOf(screen);
    auto failure = ::testing::AssertionFailure() << "the cursor at " << shown.cursor.first << ","
                                                 << shown.cursor.second << " under the rows:";
    for (const std::string& row : screen.Rows()) failure << "\n|" << row;
    return failure;
}

const std::string kTechnologist = "👩\u200D💻";
const std::string kYoruba = "o\u0323\u0300";  // ọ̀ typed as a letter and two marks
const std::string kYorubaNfc = "\u1ECD\u0300";
const std::string kHeart = "❤\uFE0F";
const std::string kFlag = "🇳🇬";

// After each edit the answer's row shows what the line holds, every mark, sign and joiner in
// its place, and the cursor stands where the next key acts: a ZWJ sequence takes the columns of
// its first emoji, "❤️" one as "❤", a flag two and a CJK character two.
TEST_F(TerminalPtyTest, TheScreenShowsTheLineAsHeldInEveryScript) {
    struct Case {
        std::string keys;
        std::string shown;
        int cursorColumn;
    };
    const std::string family = "👨\u200D👩\u200D👧";
    const std::vector<Case> cases = {
        {"नमस्ते", "नमस्ते", 26},
        {"नमस्ते" + kHome + "X", "Xनमस्ते", 23},
        {"नमस्ते" + kBackspace, "नम", 24},
        {kTechnologist + "ok" + kHome + "X" + kRight + "Y", "X" + kTechnologist + "Yok", 26},
        {kYoruba + "kan" + kHome + kRight + "X", kYorubaNfc + "Xkan", 24},
        {kYoruba + "k" + kYoruba + kBackspace, kYorubaNfc + "k", 24},
        {"a" + family + "b" + kHome + kRight + kDelete, "ab", 23},
        {"a" + kFlag + "b" + kLeft + kLeft + "X", "aX" + kFlag + "b", 24},
        {kHeart + "ok" + kHome + kRight + "X", kHeart + "Xok", 24},
        {"漢字かな" + kHome + kDelete, "字かな", 22},
        {"漢字かな" + kLeft + kLeft + "X", "漢字Xかな", 27},
    };
    TmuxScreen screen({ZT_CLI_PATH, dir_.Write("STORY.ZTB", StoryOfRequests(cases.size() + 1))}, 80,
                      dir_.Folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(ShowsPromptRows(screen, {""}, {22, 0}));
        screen.Type(c.keys);
        EXPECT_TRUE(ShowsPromptRows(screen, {c.shown}, {c.cursorColumn, 0}));
        screen.Type("\r");
    }
    // Ctrl+L draws the prompt and the line at the top of a clear screen.
    ASSERT_TRUE(ShowsPromptRows(screen, {""}, {22, 0}));
    screen.Type(kTechnologist + kCtrlL);
    ASSERT_TRUE(screen.WaitFor([](const TmuxScreen& s) {
        const std::vector<std::string> rows = s.Rows();
        return !rows.empty() && rows[0] == kAsked + kTechnologist && s.Cursor() == std::pair{24, 0};
    }));
}

// A resize rewraps the screen, and the editor draws the line again at the new width from where
// the prompt starts now, the row above kept: a wide character that does not fit at a row's end
// starts the next row, and the keys act where the cursor is shown.
TEST_F(TerminalPtyTest, AResizeRedrawsTheLineInEveryScriptAtTheNewWidth) {
    const std::string line =
        "नमस्ते " + kTechnologist + " " + kYoruba + "kan " + kFlag + " " + kHeart + " 漢字かな";
    const std::string shown =
        "नमस्ते " + kTechnologist + " " + kYorubaNfc + "kan " + kFlag + " " + kHeart + " 漢字かな";
    TmuxScreen screen({ZT_CLI_PATH, dir_.Write("STORY.ZTB", StoryOfRequests(1))}, 80,
                      dir_.Folder());
    ASSERT_TRUE(ShowsPromptRows(screen, {""}, {22, 0}));
    screen.Type(line + kLeft);
    ASSERT_TRUE(ShowsPromptRows(screen, {shown}, {46, 0}));
    screen.Resize(40);
    // 22 columns of prompt and 18 of the line fill the first row, the space after the heart last.
    const std::string firstRow =
        "नमस्ते " + kTechnologist + " " + kYorubaNfc + "kan " + kFlag + " " + kHeart + " ";
    EXPECT_TRUE(ShowsPromptRows(screen, {firstRow, "漢字かな"}, {6, 1}));
    screen.Type(kHome + "X");
    EXPECT_TRUE(ShowsPromptRows(
        screen,
        {"Xनमस्ते " + kTechnologist + " " + kYorubaNfc + "kan " + kFlag + " " + kHeart, " 漢字かな"},
        {23, 0}));
    screen.Type(kEnd + "漢字かな");
    EXPECT_TRUE(ShowsPromptRows(
        screen,
        {"Xनमस्ते " + kTechnologist + " " + kYorubaNfc + "kan " + kFlag + " " + kHeart,
         " 漢字かな漢字かな"},
        {17, 1}));
    // At 29 columns the technologist does not fit after 28 columns: a space fills the first row.
    // The second row is then full, and the cursor at the line's end starts the third.
    screen.Resize(29);
    EXPECT_TRUE(ShowsPromptRows(screen,
                                {"Xनमस्ते", kTechnologist + " " + kYorubaNfc + "kan " + kFlag + " " +
                                              kHeart + " 漢字かな漢字かな"},
                                {0, 2}));
    const PromptRows after = PromptRowsOf(screen);
    EXPECT_EQ(after.prompts, 1u);
    EXPECT_EQ(after.above, "(word 1 of 1)");
}

// After Ctrl+Z and fg the line is drawn again below the shell's lines, and editing goes on where
// the cursor is shown.
TEST_F(TerminalPtyTest, AfterCtrlZAndFgTheLineInEveryScriptIsDrawnAgain) {
    const std::string story = dir_.Write("STORY.ZTB", StoryOfRequests(1));
    TmuxScreen screen({"/bin/bash", "--norc", "--noprofile", "-i"}, 80, dir_.Folder());
    ASSERT_TRUE(screen.WaitFor([](const TmuxScreen& s) { return !s.Rows().empty(); }));
    screen.Type(std::string(ZT_CLI_PATH) + " " + story + "\r");
    ASSERT_TRUE(ShowsPromptRows(screen, {""}, {22, 0}));
    const std::string line = kTechnologist + " नमस्ते " + kYoruba + " 漢字 " + kFlag;
    const std::string shown = kTechnologist + " नमस्ते " + kYorubaNfc + " 漢字 " + kFlag;
    screen.Type(line + kLeft + kLeft);
    ASSERT_TRUE(ShowsPromptRows(screen, {shown}, {36, 0}));
    screen.Type(kSuspend);
    ASSERT_TRUE(screen.WaitFor([](const TmuxScreen& s) {
        for (const std::string& row : s.Rows()) {
            if (row.find("Stopped") != std::string::npos) return true;
        }
        return false;
    }));
    screen.Type("fg\r");
    ASSERT_TRUE(screen.WaitFor([](const TmuxScreen& s) { return PromptRowsOf(s).prompts == 2; }));
    EXPECT_TRUE(ShowsPromptRows(screen, {shown}, {36, 0}));
    screen.Type(kHome + "X");
    EXPECT_TRUE(ShowsPromptRows(screen, {"X" + shown}, {23, 0}));
}

TEST_F(TerminalPtyTest, WrapsWideCharactersByTheirColumnsAtThirty) {
    // Each word takes four columns: six words and five spaces fill 29 of the 30.
    std::string story = "[a]";
    for (int i = 0; i < 12; ++i) story += " \xE6\xBC\xA2\xE5\xAD\x97";
    PtySession session(Command(StoryBytes({"Wide", "Ann", story})), 30);
    ASSERT_TRUE(session.WaitFor(kAsked));
    session.Type("\xE6\xBC\xA2\xE5\xAD\x97\r");
    ASSERT_TRUE(session.WaitFor("Press Enter to finish")) << session.PlainOutput();
    std::string line;
    for (int i = 0; i < 6; ++i)
        line += i ? " \xE6\xBC\xA2\xE5\xAD\x97" : "\xE6\xBC\xA2\xE5\xAD\x97";
    EXPECT_EQ(FinishedLines(session.PlainOutput(), "by Ann\n"),
              (std::vector<std::string>{line, line, "\xE6\xBC\xA2\xE5\xAD\x97"}));
}

TEST_F(TerminalPtyTest, HeadsTheFinishedStoryAndWaitsForEnterBeforeTheList) {
    const auto played = ChooseHatStory(" 1 ");
    PtySession& session = *played;
    session.Type("red\r");
    ASSERT_TRUE(session.WaitFor("Press Enter for the list")) << session.PlainOutput();
    const std::string plain = session.PlainOutput();
    EXPECT_NE(plain.find("\nHats\nby Bea\n\nA red hat.\n"), std::string::npos) << plain;
    EXPECT_EQ(CountOf(plain, kChoice), 1u);
    session.Type("\r");
    ASSERT_TRUE(session.WaitFor(kChoice, 2)) << session.PlainOutput();
    session.Type(kEndOfInput);
    EXPECT_EQ(session.WaitForExit(), 0);
    // Ctrl+D leaves the cursor on a fresh line for the shell's prompt, and no "^D" behind.
    EXPECT_EQ(session.PlainOutput().back(), '\n');
    EXPECT_EQ(session.PlainOutput().find("^D"), std::string::npos) << session.PlainOutput();
}

// At a terminal the save prompt comes back after each file name; Ctrl+C at the replace question
// keeps the file and goes back to that prompt, never on to a file name or the list.
TEST_F(TerminalPtyTest, CtrlCAtTheReplaceQuestionGoesBackToTheSavePrompt) {
    const std::string kept = dir_.Write("kept.txt", "old\n");
    const auto played = ChooseHatStory("1");
    PtySession& session = *played;
    session.Type("red\r");
    ASSERT_TRUE(session.WaitFor("Press Enter for the list")) << session.PlainOutput();
    session.Type(kept + "\r");
    ASSERT_TRUE(session.WaitFor("(y/n) ")) << session.PlainOutput();
    session.Type("sure\r");
    ASSERT_TRUE(session.WaitFor("(y/n) ", 2)) << session.PlainOutput();
    session.Type(kInterrupt);
    ASSERT_TRUE(session.WaitFor("Press Enter for the list", 2)) << session.PlainOutput();
    EXPECT_EQ(dir_.Read("kept.txt"), "old\n");
    session.Type(dir_.PathOf("other.txt") + "\r");
    ASSERT_TRUE(session.WaitFor("Press Enter for the list", 3)) << session.PlainOutput();
    EXPECT_EQ(dir_.Read("other.txt"), "Hats\nby Bea\n\nA red hat.\n");
    session.Type("\r");
    ASSERT_TRUE(session.WaitFor(kChoice, 2)) << session.PlainOutput();
    session.Type("q\r");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(session.PlainOutput().find("Please type y or n."), std::string::npos);
}

// Two players at one terminal: each request and the line it is answered on name whose turn it
// is, the end says who gave which word, and each :again plays the story again with the next first.
TEST_F(TerminalPtyTest, TwoPlayersTakeTurnsSeeWhoSaidWhatAndPlayAgain) {
    const std::string story = dir_.Write(
        "STORY.ZTB", StoryBytes({"Duet", "Ann", "A [colour/1] {1} [thing] and [verb]."}));
    PtySession session({ZT_CLI_PATH, "--players", "Ana,Ben", story}, 80);
    struct Turn {
        std::string asked;   // the request's line
        std::string prompt;  // the line the answer is typed on
        std::string answer;
    };
    const std::vector<std::vector<Turn>> games = {
        {{"Ana, your turn: colour  (word 1 of 3)", "Ana's word: ", "red"},
         {"Ben, your turn: thing  (word 2 of 3)", "Ben's word: ", "box"},
         {"Ana, your turn: verb  (word 3 of 3)", "Ana's word: ", "ran"}},
        {{"Ben, your turn: colour  (word 1 of 3)", "Ben's word: ", "blue"},
         {"Ana, your turn: thing  (word 2 of 3)", "Ana's word: ", "bag"},
         {"Ben, your turn: verb  (word 3 of 3)", "Ben's word: ", "hid"}},
        {{"Ana, your turn: colour  (word 1 of 3)", "Ana's word: ", "tan"},
         {"Ben, your turn: thing  (word 2 of 3)", "Ben's word: ", "cup"},
         {"Ana, your turn: verb  (word 3 of 3)", "Ana's word: ", "sat"}},
    };
    const std::vector<std::vector<std::string>> ends = {
        {"A red red box and ran.", "Who said what", "  Ana: red (colour)", "  Ben: box (thing)",
         "  Ana: ran (verb)", "Words by Ana and Ben"},
        {"A blue blue bag and hid.", "Who said what", "  Ben: blue (colour)", "  Ana: bag (thing)",
         "  Ben: hid (verb)", "Words by Ana and Ben"},
        {"A tan tan cup and sat.", "Who said what", "  Ana: tan (colour)", "  Ben: cup (thing)",
         "  Ana: sat (verb)", "Words by Ana and Ben"},
    };
    std::map<std::string, std::size_t> prompted;  // how often each prompt has been shown
    for (std::size_t game = 0; game < games.size(); ++game) {
        SCOPED_TRACE(game);
        for (const Turn& turn : games[game]) {
            // Each request's line is printed once in the whole session.
            ASSERT_TRUE(session.WaitFor(turn.asked)) << session.PlainOutput();
            ASSERT_TRUE(session.WaitFor(turn.prompt, ++prompted[turn.prompt]))
                << session.PlainOutput();
            session.Type(turn.answer + "\r");
        }
        ASSERT_TRUE(session.WaitFor("Press Enter to finish", game + 1)) << session.PlainOutput();
        const std::string plain = session.PlainOutput();
        for (const Turn& turn : games[game]) {
            EXPECT_EQ(CountOf(plain, turn.asked + "\n" + turn.prompt + turn.answer + "\n"), 1u)
                << turn.asked << " in\n"
                << plain;
        }
        EXPECT_EQ(FinishedLines(plain, "by Ann\n"), ends[game]);
        EXPECT_EQ(CountOf(plain, "Type :again to play it again with new words.\n"), game + 1);
        session.Type(game + 1 < games.size() ? ":again\r" : "\r");
    }
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(CountOf(session.PlainOutput(), "Type of response needed"), 0u);
}

TEST_F(TerminalPtyTest, CtrlCLeavesTheStoryAndASecondOneQuits) {
    const auto played = ChooseHatStory("1");
    PtySession& session = *played;
    session.Type("half an answer" + kInterrupt);
    ASSERT_TRUE(session.WaitFor(kChoice, 2)) << session.PlainOutput();
    session.Type(kInterrupt);
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(session.PlainOutput().find("A half an answer hat."), std::string::npos);
}

// What a terminal shows once every text of the catalogue, between the test languages' markers ⟦
// and ⟧ (nested where a text fills another's blank), is taken out.
std::string OutsideTheMarkers(const std::string& shown) {
    const std::string open = "\u27e6";
    const std::string close = "\u27e7";
    std::string outside;
    int depth = 0;
    for (std::size_t at = 0; at < shown.size();) {
        if (shown.compare(at, open.size(), open) == 0) {
            ++depth;
            at += open.size();
        } else if (shown.compare(at, close.size(), close) == 0) {
            depth = std::max(depth - 1, 0);
            at += close.size();
        } else {
            if (depth == 0) outside += shown[at];
            ++at;
        }
    }
    return outside;
}

// The words left outside the markers that are not data (titles, authors, the story, what was
// typed, paths, commands) nor only numbers and punctuation: texts that missed the catalogue.
std::vector<std::string> UntranslatedWords(const std::string& shown,
                                           const std::set<std::string>& data) {
    std::vector<std::string> words;
    std::istringstream outside(OutsideTheMarkers(shown));
    for (std::string word; outside >> word;) {
        const bool punctuation = std::all_of(word.begin(), word.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                   std::ispunct(static_cast<unsigned char>(c)) != 0 ||
                   static_cast<unsigned char>(c) < 0x20;
        });
        if (!punctuation && data.count(word) == 0) words.push_back(word);
    }
    return words;
}

// Every text the terminal player prints in a test language, alone and played together, comes
// from the catalogue, and no line is wider than the terminal's 80 columns, accented or written
// right to left.
TEST(TerminalLanguageTest, EveryTextComesFromTheCatalogueAndFitsTheTerminal) {
    UseUtf8Locale();
    TempDir stories;
    stories.Write("BAD.ZTB", StoryBytes({"Bad", "Cy", "A [colour] {7}."}));
    stories.Write("HATS.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    TempDir saved;
    const std::string keep = saved.Write("KEEP.TXT", "kept\n");
    const std::set<std::string> data = {
        "Bad",     "Cy",  "Hats",   "Bea", "A",
        "hat.",    "red", "colour", "{7}", "zanytales-cli",
        "--check", "Ana", "Ben",    "x",   "l",
        "maybe",   "y",   "q",      keep,  stories.PathOf("BAD.ZTB")};
    for (const char* language : {"en@pseudo", "ar@pseudo"}) {
        for (const std::vector<std::string>& players :
             {std::vector<std::string>{}, std::vector<std::string>{"--players", "Ana,Ben"}}) {
            SCOPED_TRACE(std::string(language) + (players.empty() ? " alone" : " together"));
            // The prompts to wait for, in the language the player speaks.
            ::setenv("LANGUAGE", language, 1);
            ::setenv("LC_ALL", "en_US.UTF-8", 1);
            SpeakTheLocalesLanguage();
            const std::string choice = Tr("Your choice: ");
            // Together the prompt starts with the name asked, so the part after it is waited for.
            const std::string named = Tr("{name}'s word: ");
            const std::string asked =
                players.empty() ? Tr("Your response please: ")
                                : named.substr(named.find("{name}") + std::string("{name}").size());
            const std::string afterwards = Tr("Press Enter for the list");
            const std::string yesOrNo =
                Fill(Tr("({yes}/{no}) "), {{"yes", TrC("letter that answers yes", "y")},
                                           {"no", TrC("letter that answers no", "n")}});
            std::vector<std::string> argv = {"/usr/bin/env", "LC_ALL=en_US.UTF-8",
                                             std::string("LANGUAGE=") + language, ZT_CLI_PATH};
            argv.insert(argv.end(), players.begin(), players.end());
            argv.push_back(stories.Folder());
            PtySession session(argv, 80);
            // A wrong choice, the list again, the faulty story, a blank answer and a good one,
            // a save over a file answered wrongly first, then the list and quitting.
            const std::vector<std::pair<std::string, std::pair<std::string, std::size_t>>> steps = {
                {"x", {choice, 2}},       {"l", {choice, 3}},   {"1", {asked, 1}},
                {"red", {choice, 4}},     {"2", {asked, 2}},    {"", {asked, 3}},
                {"red", {afterwards, 1}}, {keep, {yesOrNo, 1}}, {"maybe", {yesOrNo, 2}},
                {"y", {afterwards, 2}},   {"", {choice, 5}},
            };
            ASSERT_TRUE(session.WaitFor(choice)) << session.PlainOutput();
            for (const auto& [keys, next] : steps) {
                session.Type(keys + "\r");
                ASSERT_TRUE(session.WaitFor(next.first, next.second)) << keys << "\n"
                                                                      << session.PlainOutput();
            }
            session.Type("q\r");
            EXPECT_EQ(session.WaitForExit(), 0);
            const std::string shown = session.PlainOutput();
            EXPECT_NE(shown.find(Tr("Who said what")) != std::string::npos, players.empty());
            EXPECT_EQ(UntranslatedWords(shown, data), std::vector<std::string>{}) << shown;
            std::istringstream lines(shown);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_LE(DisplayWidth(line), 80u) << line;
            }
        }
    }
}

}  // namespace
}  // namespace zt
