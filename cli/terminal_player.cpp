// The human terminal front end: a story window and message boxes printed as wrapped lines, and
// the player's lines read through a LineReader.
#include "cli/terminal_player.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/story_folders.h"
#include "cli/save_prompt.h"
#include "cli/terminal_text.h"
#include "common/app_values.h"
#include "common/text.h"
#include "engine/story.h"
#include "engine/story_check.h"
#include "language/translate.h"
#include "loader/story_loader.h"
#include "session/play_session.h"
#include "wording/failure_words.h"
#include "wording/together_words.h"

namespace zt {
namespace {

// The commands are the same in every language, so that a script types them alike everywhere.
const std::string kLeaveCommand = ":done";
// A command, not a word, so that any file name can still be typed to save the story.
const std::string kAgainCommand = ":again";
const std::string kPrompt = "> ";

// The letters the list takes, in the reader's language; the English ones work in every language.
const char* QuitLetter() {
    // TRANSLATORS: the letter a player types at the story list to quit, as in "q quits".
    return TrC("letter that quits", "q");
}
const char* ListLetter() {
    // TRANSLATORS: the letter a player types to see the story list again, as in "l for the list".
    return TrC("letter that lists", "l");
}

bool IsQuitWord(std::string_view choice) {
    const std::string word = ToUpperAscii(std::string(choice));
    return word == "Q" || word == "QUIT" || word == "EXIT" || word == ToUpperAscii(QuitLetter());
}

bool IsListWord(std::string_view choice) {
    const std::string word = ToUpperAscii(std::string(choice));
    return word == "L" || word == "LIST" || word == ToUpperAscii(ListLetter());
}

// "by Ann": a story's author under its title.
std::string ByAuthor(const std::string& author) {
    return Fill(Tr("by {author}"), {{"author", author}});
}

// Prints text wrapped to the terminal on `out`, and prompts, control and invisible characters
// defused.
class Screen {
  public:
    Screen(const TerminalIo& io, std::ostream& out) : io_(io), out_(out) {}

    void Print(std::string_view text) const {
        for (const std::string& line : WrapText(DefuseControls(text, true), io_.columns())) {
            out_ << line << '\n';
        }
    }
    // `marker` starts the first line; the lines after it are indented as far.
    void PrintItem(std::string_view marker, std::string_view text) const {
        const std::size_t indent = DisplayWidth(marker);
        const std::size_t columns = io_.columns();
        const std::vector<std::string> lines =
            WrapText(DefuseControls(text), columns > indent ? columns - indent : 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out_ << (i == 0 ? std::string(marker) : std::string(indent, ' ')) << lines[i] << '\n';
        }
        if (lines.empty()) out_ << marker << '\n';
    }
    void Blank() const { out_ << '\n'; }

    // Reads a line; at the end of the input the cursor is moved off the prompt's line. Output
    // that cannot be written ends the input: nobody can play what is not shown.
    ReadLine Read(const std::string& prompt) const {
        if (!(out_ << std::flush)) return {};
        ReadLine line = io_.in.Read(DefuseControls(prompt));
        if (line.status != LineStatus::Typed) out_ << '\n' << std::flush;
        return line;
    }

    // Writes out what has been printed; false when it could not be written.
    bool Flush() const { return static_cast<bool>(out_ << std::flush); }
    bool SharesStreamWith(const Screen& other) const { return &out_ == &other.out_; }

  private:
    const TerminalIo& io_;
    std::ostream& out_;
};

// The story's outcomes in a terminal's words: what to type, and where a fault lies in the file;
// the finished story goes to the transcript's screen.
class TerminalView : public StoryView {
  public:
    TerminalView(const Screen& screen, const Screen& transcript)
        : screen_(screen), transcript_(transcript) {}

    // Forgets the last story, for the next one: the story file at `path`, which a report names.
    void Begin(std::string path) {
        path_ = std::move(path);
        prompt_.clear();
        story_.clear();
        answers_.clear();
    }

    void ShowTitle(const std::string& title) override {
        title_ = title;
        screen_.Blank();
        screen_.Print(title);
    }
    void ShowAuthor(const std::string& author) override {
        author_ = author;
        screen_.Print(ByAuthor(author));
    }
    void ShowRequest(const RequestOnShow& request) override {
        prompt_ = request.prompt;
        progress_ = Fill(
            // TRANSLATORS: how far the play has come, as in "word 3 of 14".
            Tr("word {number} of {count}"),
            {{"number", std::to_string(request.number)}, {"count", std::to_string(request.count)}});
    }
    // The finished story, under its own heading once requests have scrolled it away, and always
    // in a transcript of its own, which has not shown the title.
    void ShowFinished(const FinishedStory& story) override {
        if (!prompt_.empty() || !transcript_.SharesStreamWith(screen_)) {
            transcript_.Blank();
            transcript_.Print(title_);
            transcript_.Print(ByAuthor(author_));
        }
        transcript_.Blank();
        transcript_.Print(story.text);
        story_ = story.text;
        answers_ = story.answers;
    }
    void ShowFontSize(double /*points*/) override {}
    void Report(const StoryProblem& problem) override { std::visit(*this, problem); }

    void operator()(const EmptyAnswer&) const { screen_.Print(Tr("Type a word and press Enter.")); }
    void operator()(const StoryFault& fault) const {
        screen_.Blank();
        const std::string where =
            path_ + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column);
        screen_.Print(
            // TRANSLATORS: {place} is FILE:LINE:COLUMN, as compilers name where a mistake is.
            Fill(Tr("{place}: error: {message}"),
                 {{"place", where}, {"message", FaultMessage(fault.fault, fault.detail)}}));
        if (!fault.markup.empty()) screen_.PrintItem("  ", fault.markup);
        screen_.Print(
            Tr("This story cannot be played to its end. This command lists every fault in it:"));
        screen_.PrintItem("  ", "zanytales-cli --check " + ShellQuoted(AsOperand(path_)));
    }
    void operator()(const StoryUnreadable& unreadable) const {
        screen_.Print(Fill(Tr("Cannot play \"{file}\": {reason}."),
                           {{"file", path_}, {"reason", DescribeOpenFailure(unreadable.reason)}}));
    }
    void operator()(const AlreadyFinished&) const {}

    const std::string& Prompt() const { return prompt_; }
    const std::string& Progress() const { return progress_; }
    const std::string& Title() const { return title_; }
    const std::string& Author() const { return author_; }
    const std::string& StoryText() const { return story_; }
    // Where each answer went in StoryText(): answer i (from 0) answers request i + 1.
    const std::vector<AnswerSpan>& Answers() const { return answers_; }

  private:
    // `path` as no command line takes it for an option: from "./" when it begins with "-".
    static std::string AsOperand(const std::string& path) {
        return path.starts_with('-') ? "./" + path : path;
    }

    const Screen& screen_;
    const Screen& transcript_;
    std::string path_;
    std::string title_;
    std::string author_;
    std::string prompt_;
    std::string progress_;
    std::string story_;
    std::vector<AnswerSpan> answers_;
};

class NumberedList : public TitleList {
  public:
    void AddItem(const std::string& text) override { lines_.push_back(text); }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// Writes the finished story as UTF-8 text: title, "by" and author, then the story; returns
// the reason when it could not be written.
std::string SaveStoryText(const std::string& path, const TerminalView& window) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return std::error_code(errno, std::generic_category()).message();
    file << SavedStoryText(window.Title(), window.Author(), window.StoryText());
    file.close();
    if (!file) return std::error_code(errno, std::generic_category()).message();
    return {};
}

// Who gave which word, in story order, and the players who gave one credited.
void PrintWhoSaidWhat(const Screen& screen, const PlaySession& session) {
    screen.Blank();
    screen.Print(Tr("Who said what"));
    for (const TalePiece& piece : session.Pieces()) {
        const std::optional<SessionRequest> request = session.Request(piece.request);
        if (!piece.answer || !request) continue;
        screen.PrintItem(
            "  " + Fill(Tr("{name}: "), {{"name", session.NameOf(piece.player)}}),
            // TRANSLATORS: a player's answer and, in brackets, the request it answered.
            Fill(Tr("{answer} ({request})"),
                 {{"answer", piece.text}, {"request", session.Prompt(request->prompt)}}));
    }
    screen.Blank();
    screen.Print(CreditsLine(session.CreditedNames()));
}

enum class PlayEnd { Played, Again, Left, Unplayable, InputEnded };

class TerminalGame {
  public:
    // With `players`, the requests are dealt to them in turn; with none, one player answers all.
    TerminalGame(const TerminalIo& io, const std::vector<std::string>& players)
        : screen_(io, io.out),
          transcript_(io, io.transcript != nullptr ? *io.transcript : io.out),
          io_(io),
          window_(screen_, transcript_),
          session_(window_, Seating::OnePlayer) {
        // The command line has checked the names with the session's rule already.
        session_.SetPlayers(players);
    }

    // Plays the story at `path` and offers to save it, as often as the players ask to play it
    // again; every game, finished or left, hands the first request on to the next player.
    PlayEnd PlayChosen(const std::string& path, const std::string& title,
                       const std::string& afterwards) {
        for (;;) {
            const PlayEnd end = PlayOnce(LoadStorySource(path, title), afterwards);
            if (end != PlayEnd::Again) return end;
        }
    }

    const Screen& Output() const { return screen_; }
    // Whether the last save asked for did not happen, which the exit status tells a script.
    bool SaveFailed() const { return saveFailed_; }

  private:
    // Plays `source` while a request is on show, then offers to save the finished story.
    PlayEnd PlayOnce(StorySource source, const std::string& afterwards) {
        window_.Begin(source.path);
        io_.in.ForgetAll();
        session_.Play(std::move(source));
        if (session_.Phase() == SessionPhase::Playing) {
            screen_.Print(
                Fill(Tr("({command} or Ctrl+C leaves the story)"), {{"command", kLeaveCommand}}));
        }
        while (session_.Phase() == SessionPhase::Playing) {
            screen_.Blank();
            screen_.Print(RequestLine());
            const ReadLine response = screen_.Read(AnswerPrompt());
            if (response.status == LineStatus::InputEnded) return PlayEnd::InputEnded;
            if (response.status == LineStatus::Interrupted ||
                TrimSpaces(response.text) == kLeaveCommand) {
                return PlayEnd::Left;
            }
            if (!TrimSpaces(response.text).empty()) io_.in.Remember(response.text);
            ShowRefusal(session_.Answer(response.text));
        }
        // A story that finishes with no text at all has been reported as faulty.
        if (session_.Phase() != SessionPhase::Finished ||
            TrimSpaces(session_.CurrentStory()->Finished()).empty()) {
            return PlayEnd::Unplayable;
        }
        if (session_.Shared() && !window_.Answers().empty()) {
            PrintWhoSaidWhat(transcript_, session_);
        }
        // The transcript reaches the terminal before the offer does; a transcript that cannot be
        // written ends the game.
        if (!transcript_.Flush()) return PlayEnd::InputEnded;
        return OfferSave(window_, afterwards);
    }

    // Why an answer of a shared game was refused; the request stays on show.
    void ShowRefusal(AnswerVerdict verdict) const {
        if (verdict == AnswerVerdict::Blank) {
            screen_.Print(Tr("Type a word and press Enter."));
            return;
        }
        const std::string text = RefusedAnswerText(verdict);
        if (!text.empty()) screen_.Print(text);
    }

    // "Ana, your turn: a noun  (word 3 of 14)" when playing together.
    std::string RequestLine() const {
        const Blank request{"request", window_.Prompt()};
        const Blank progress{"progress", window_.Progress()};
        if (!session_.Shared()) {
            return Fill(Tr("Type of response needed: {request}  ({progress})"),
                        {request, progress});
        }
        return Fill(Tr("{name}, your turn: {request}  ({progress})"),
                    {{"name", session_.NameOf(session_.Asked())}, request, progress});
    }

    std::string AnswerPrompt() const {
        if (!session_.Shared()) return Tr("Your response please: ");
        return Fill(Tr("{name}'s word: "), {{"name", session_.NameOf(session_.Asked())}});
    }

    PlayEnd OfferSave(const TerminalView& window, const std::string& afterwards) {
        screen_.Blank();
        screen_.Print(Tr("To keep this story, type a file name to save it as text."));
        for (;;) {
            screen_.Print(Fill(Tr("Type {command} to play it again with new words."),
                               {{"command", kAgainCommand}}));
            screen_.Print(afterwards);
            const ReadLine name = screen_.Read(kPrompt);
            if (name.status == LineStatus::InputEnded) return PlayEnd::InputEnded;
            if (name.status == LineStatus::Typed && TrimSpaces(name.text) == kAgainCommand) {
                return PlayEnd::Again;
            }
            const std::string path = WithHomeExpanded(TrimSpaces(name.text), std::getenv("HOME"));
            if (name.status == LineStatus::Interrupted || path.empty()) return PlayEnd::Played;
            if (!SaveUnlessRefused(window, path)) return PlayEnd::InputEnded;
            // The lines after a file name in a file or pipe are answers of what comes next.
            if (!io_.in.Interactive()) return PlayEnd::Played;
        }
    }

    // Saves in `path` unless it is a folder or the player will not replace the file there;
    // false when the input ended at the question. A save that does not happen says so, and
    // counts as failed until one does.
    bool SaveUnlessRefused(const TerminalView& window, const std::string& path) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            saveFailed_ = true;
            screen_.Print(Fill(Tr("\"{file}\" is a folder; type a file name."), {{"file", path}}));
            // From a file or pipe no other name follows.
            if (!io_.in.Interactive()) screen_.Print(Tr("The story was not saved."));
            return true;
        }
        if (std::filesystem::exists(path, error)) {
            const ReplaceAnswer answer = AskToReplace(path);
            if (answer != ReplaceAnswer::Replace) {
                saveFailed_ = true;
                screen_.Print(Tr("The story was not saved."));
                return answer == ReplaceAnswer::Keep;
            }
        }
        const std::string failure = SaveStoryText(path, window);
        saveFailed_ = !failure.empty();
        screen_.Print(failure.empty() ? Fill(Tr("Saved in \"{file}\"."), {{"file", path}})
                                      : Fill(Tr("Could not save \"{file}\": {reason}."),
                                             {{"file", path}, {"reason", failure}}));
        return true;
    }

    enum class ReplaceAnswer { Replace, Keep, InputEnded };

    // Asks until the answer is yes or no; Ctrl+C keeps the file.
    ReplaceAnswer AskToReplace(const std::string& path) {
        screen_.Blank();
        screen_.Print(Fill(Tr("\"{file}\" exists already.  Replace it?"), {{"file", path}}));
        const std::initializer_list<Blank> letters{{"yes", YesLetter()}, {"no", NoLetter()}};
        for (;;) {
            const ReadLine answer = screen_.Read(Fill(Tr("({yes}/{no}) "), letters));
            if (answer.status == LineStatus::InputEnded) return ReplaceAnswer::InputEnded;
            if (answer.status == LineStatus::Interrupted) return ReplaceAnswer::Keep;
            if (const std::optional<bool> yes = YesOrNo(answer.text)) {
                return *yes ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
            }
            screen_.Print(Fill(Tr("Please type {yes} or {no}."), letters));
        }
    }

    Screen screen_;
    Screen transcript_;
    const TerminalIo& io_;
    TerminalView window_;
    PlaySession session_;
    bool saveFailed_ = false;
};

// The number typed for an entry of a list of `count`, or 0 when it names none.
std::size_t ChosenNumber(std::string_view choice, std::size_t count) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), number);
    if (error != std::errc() || end != choice.data() + choice.size()) return 0;
    return number <= count ? number : 0;
}

// The heading, the numbered list and how to choose, as the list is shown first.
void PrintList(const Screen& screen, const std::vector<std::string>& lines) {
    screen.Blank();
    screen.Print(Fill(Tr("{program} {version}: choose a Zanytale"),
                      {{"program", AppName}, {"version", AppVersion}}));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        screen.PrintItem("  " + std::to_string(i + 1) + ". ", lines[i]);
    }
    screen.Print(
        Fill(Tr("Type its number and press Enter ({quit} quits)."), {{"quit", QuitLetter()}}));
}

}  // namespace

int RunTerminalCatalogue(const std::vector<std::string>& folders, const TerminalIo& io,
                         const std::vector<std::string>& players) {
    TerminalGame game(io, players);
    const Screen& screen = game.Output();
    NumberedList list;
    Catalogue catalogue = BuildCatalogue(folders, UserStoryFolder(), list);
    if (catalogue.GameCount < 1) {
        screen.Print(
            Tr("There is no story to play here. A story is a .ZTB text file in one of these "
               "folders; \"man zanytales-cli\" says how to write one."));
        for (const std::string& folder : folders) screen.PrintItem("  ", folder);
        return 1;
    }
    const std::string count = std::to_string(list.Lines().size());
    // After a message the list is not printed again, which would scroll the message away.
    bool showList = true;
    for (;;) {
        if (showList) {
            PrintList(screen, list.Lines());
        } else {
            screen.Print(
                Fill(Tr("Type a number from 1 to {count}, {list} for the list, {quit} to quit"),
                     {{"count", count}, {"list", ListLetter()}, {"quit", QuitLetter()}}));
        }
        showList = false;
        const ReadLine typed = screen.Read(Tr("Your choice: "));
        const std::string_view choice = TrimSpaces(typed.text);
        if (typed.status != LineStatus::Typed || IsQuitWord(choice)) {
            return game.SaveFailed() ? 1 : 0;
        }
        if (IsListWord(choice)) {
            showList = true;
            continue;
        }
        const std::size_t number = ChosenNumber(choice, list.Lines().size());
        if (number == 0) {
            screen.Print(Fill(Tr("Please type a number from 1 to {count}."), {{"count", count}}));
            continue;
        }
        ClickList(catalogue, static_cast<int>(number) - 1);
        if (game.PlayChosen(catalogue.SelectedPath(), catalogue.SelectedTitle(),
                            Tr("Press Enter for the list")) == PlayEnd::InputEnded) {
            return game.SaveFailed() ? 1 : 0;
        }
        showList = true;
    }
}

int RunTerminalStory(const std::string& path, const TerminalIo& io,
                     const std::vector<std::string>& players) {
    TerminalGame game(io, players);
    // A story played directly is listed under its own first line.
    const PlayEnd end = game.PlayChosen(path, "", Tr("Press Enter to finish"));
    return end == PlayEnd::Unplayable || game.SaveFailed() ? 1 : 0;
}

}  // namespace zt
