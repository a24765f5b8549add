// The page's game: one play session over the story core, told through a small embind interface;
// the page draws what this reports and decides no rule of its own.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/check_command.h"
#include "cli/terminal_text.h"
#include "engine/story.h"
#include "game_phrases.h"
#include "loader/story_loader.h"
#include "session/play_session.h"
#include "session/player_text.h"
#include "wording/together_words.h"

namespace {

// A player as the page lists them: the id the page removes them by, and the colour slot the
// style sheet paints.
struct PlayerOut {
    int id = 0;
    std::string name;
    int colour = 0;
};

// A stretch of the finished tale: the story's words or an answer, with the name of the player
// who gave it ("" in a game of one).
struct PieceOut {
    std::string text;
    std::string player;
    int colour = -1;  // -1 for the story's own words
    bool answer = false;
};

// Everything the page shows, read after each call.
struct GameState {
    std::string phase;  // "lobby", "playing", "finished" or "stopped": the session's PhaseName
    std::string title;
    std::string author;
    std::string prompt;
    int number = 0;
    int count = 0;
    bool shared = false;  // players take turns
    std::string asked;    // whose turn it is; "" in a game of one
    double fontSize = 0;
    // fontSize over the smallest size: the page shows the smallest at its own reading size.
    double fontScale = 1;
    // The last report as a phrase, null when none since the last call.
    emscripten::val message = emscripten::val::null();
    std::vector<PieceOut> pieces;
    emscripten::val credits = emscripten::val::null();  // a phrase, null when nobody gave a word
    std::string savedText;  // the finished story as the terminal saves it
};

// Why a name was not taken, as the page words it: a list of names is checked whole, so each
// problem is the newcomer's.
std::string RefusalName(zt::NameListProblem problem) {
    switch (problem) {
        case zt::NameListProblem::None:
            return "";
        case zt::NameListProblem::Blank:
            return "blank";
        case zt::NameListProblem::TooLong:
            return "too-long";
        case zt::NameListProblem::Hidden:
            return "hidden";
        case zt::NameListProblem::SameName:
            return "name-taken";
        case zt::NameListProblem::TooFew:
            return "too-few";
        case zt::NameListProblem::TooMany:
            return "full";
    }
    return "";
}

std::string VerdictName(zt::AnswerVerdict verdict) {
    switch (verdict) {
        case zt::AnswerVerdict::Taken:
            return "taken";
        case zt::AnswerVerdict::NotPlaying:
            return "not-playing";
        case zt::AnswerVerdict::NotYourTurn:
            return "not-your-turn";
        case zt::AnswerVerdict::Blank:
            return "blank";
        case zt::AnswerVerdict::TooLong:
            return "too-long";
        case zt::AnswerVerdict::Hidden:
            return "hidden";
    }
    return "taken";
}

constexpr const char* kStoryFolder = "/stories";

// Keeps the first `most` lines written to it and the last one, so that a file of thousands of
// faults hands the page a short list and the summary that counts them all.
class FirstLinesAndLast final : public std::streambuf {
  public:
    explicit FirstLinesAndLast(std::size_t most) : most_(most) {}

    std::string Text() const { return lines_ > most_ ? kept_ + last_ : kept_; }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) Put(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) Put(text[i]);
        return count;
    }

  private:
    void Put(char c) {
        line_ += c;
        if (c != '\n') return;
        if (lines_ < most_) kept_ += line_;
        ++lines_;
        last_ = std::move(line_);
        line_.clear();
    }

    std::size_t most_;
    std::size_t lines_ = 0;
    std::string kept_;
    std::string last_;
    std::string line_;
};

// Writes `bytes` whole to `path`; false when the file could not be made or written to the end.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// The page's story file, kept in the module's memory file system so the file layer reads it as
// it reads any other: its decoding, its lines and its limits. A folder of its own keeps a file
// called "tmp" or "dev" clear of the module's own folders.
std::string StoryPath(std::string name) {
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::error_code ignored;  // a folder that cannot be made fails the write, which says so
    std::filesystem::create_directory(kStoryFolder, ignored);
    return std::string(kStoryFolder) + "/" + (name.empty() ? std::string("story.ZTB") : name);
}

// The game night: one session for every story the page opens, so each story is begun by the
// next player, and the players it keeps are the page's players.
class WebGame : private zt::StoryView {
  public:
    WebGame() : session_(*this, zt::Seating::OnePlayer) {}

    // Adds a player for the stories to come: "" when seated, else why not: "blank", "too-long",
    // "hidden", "name-taken" or "full".
    std::string Seat(const std::string& name) {
        std::vector<std::string> names = NamesBut(zt::kNobody);
        names.push_back(name);
        return RefusalName(ChoosePlayers(names).problem);
    }

    // Takes the player `id` off the list for the stories to come.
    void Remove(int id) { ChoosePlayers(NamesBut(zt::PlayerId{id})); }

    std::vector<PlayerOut> Players() const {
        std::vector<PlayerOut> players;
        for (const zt::SessionPlayer& player : session_.Players()) {
            players.push_back({zt::IdNumber(player.id), player.name, player.colour});
        }
        return players;
    }

    // Writes the story file `bytes` was read from, named `name`, for Check and Play: null when
    // written, else the phrase the page shows; a file not written whole is never played.
    emscripten::val Open(const std::string& bytes, const std::string& name) {
        const std::string path = StoryPath(name);
        title_.clear();
        if (!WriteWhole(path, bytes)) {
            path_.clear();
            return zt::PhraseValue(
                *zt::ProblemPhrase(zt::StoryUnreadable{zt::OpenFailure::Unreadable}, name));
        }
        path_ = path;
        return emscripten::val::null();
    }

    // The checker's diagnostics of the open story, one JSON object a line, as zanytales-cli
    // --check --json writes them: the first `most` of them, then the summary that counts all.
    std::string Check(int most) const {
        FirstLinesAndLast kept(static_cast<std::size_t>(std::max(most, 0)));
        std::ostream out(&kept);
        std::ostringstream errors;
        zt::RunCheck({path_}, true, 80, out, errors);
        return kept.Text();
    }

    // "taken", or why the answer was not: a blank one is refused alone as well as together.
    std::string Answer(const std::string& typed) {
        blankRefused_ = false;
        const zt::AnswerVerdict verdict = session_.Answer(typed);
        return blankRefused_ ? "blank" : VerdictName(verdict);
    }

    void ChangeTypeSize(bool larger) {
        session_.ChangeTypeSize(larger ? zt::TypeSize::Larger : zt::TypeSize::Smaller);
    }

    // Starts the open story, begun by the player after the one who began the last: a story
    // opened, or the same one played again. Its tale is shown at the size the last was left at.
    void Play() {
        zt::StorySource source = zt::LoadStorySource(path_, title_);
        title_ = source.title;
        const double keptSize = typeSize_;
        session_.Play(std::move(source));
        for (std::size_t step = 1; step < zt::kStoryTypeSizes.size() && state_.fontSize < keptSize;
             ++step) {
            session_.ChangeTypeSize(zt::TypeSize::Larger);
        }
    }

    GameState State() {
        GameState state = state_;
        state.phase = std::string(zt::PhaseName(session_.Phase()));
        state.shared = session_.Shared();
        state.asked = session_.NameOf(session_.Asked());
        state.fontScale = state.fontSize / zt::kSmallestStoryTypeSize;
        if (session_.Phase() == zt::SessionPhase::Finished) {
            for (const zt::TalePiece& piece : session_.Pieces()) {
                const zt::SessionPlayer* player = session_.Find(piece.player);
                state.pieces.push_back({piece.text, player ? player->name : "",
                                        player ? player->colour : -1, piece.answer});
            }
            state.credits = CreditsOfIsolatedNames();
            const zt::Story& story = *session_.CurrentStory();
            state.savedText = zt::SavedStoryText(state.title, story.Author(), story.Finished());
        }
        state_.message = emscripten::val::null();
        return state;
    }

  private:
    // Each name isolated, so two right-to-left names in a row keep their order in the line.
    emscripten::val CreditsOfIsolatedNames() const {
        std::vector<std::string> names = session_.CreditedNames();
        for (std::string& name : names) name = zt::Isolated(name);
        const std::optional<zt::Phrase> credits = zt::CreditsPhrase(names);
        return credits ? zt::PhraseValue(*credits) : emscripten::val::null();
    }

    // The players' names in the session's order, but for `leaving`.
    std::vector<std::string> NamesBut(zt::PlayerId leaving) const {
        std::vector<std::string> names;
        for (const zt::SessionPlayer& player : session_.Players()) {
            if (player.id != leaving) names.push_back(player.name);
        }
        return names;
    }

    // Two or more names take turns; one name plays alone and stays listed.
    zt::NameListCheck ChoosePlayers(const std::vector<std::string>& names) {
        return session_.SetPlayers(names);
    }

    // Each story starts afresh, at the type size of its first step.
    void ShowTitle(const std::string& title) override {
        state_ = GameState{};
        state_.title = title;
        state_.fontSize = zt::FontSizeForStep(1);
    }
    void ShowAuthor(const std::string& author) override { state_.author = author; }
    void ShowRequest(const zt::RequestOnShow& request) override {
        state_.prompt = request.prompt;
        state_.number = request.number;
        state_.count = request.count;
    }
    // The session keeps the finished tale in pieces; State reads them there.
    void ShowFinished(const zt::FinishedStory&) override {}
    void ShowFontSize(double points) override {
        state_.fontSize = points;
        typeSize_ = points;
    }
    void Report(const zt::StoryProblem& problem) override {
        // The page words a blank answer itself, alone as together.
        if (std::holds_alternative<zt::EmptyAnswer>(problem)) {
            blankRefused_ = true;
            return;
        }
        const std::optional<zt::Phrase> words = zt::ProblemPhrase(problem, title_);
        if (words) state_.message = zt::PhraseValue(*words);
    }

    zt::PlaySession session_;
    std::string path_;  // the story file written last, "" when none was written whole
    std::string title_;
    GameState state_;
    double typeSize_ = zt::kSmallestStoryTypeSize;  // the tale's size as the players left it
    bool blankRefused_ = false;                     // by the story, at the answer being given
};

}  // namespace

EMSCRIPTEN_BINDINGS(zanytales) {
    using namespace emscripten;
    value_object<PlayerOut>("Player")
        .field("id", &PlayerOut::id)
        .field("name", &PlayerOut::name)
        .field("colour", &PlayerOut::colour);
    value_object<PieceOut>("Piece")
        .field("text", &PieceOut::text)
        .field("player", &PieceOut::player)
        .field("colour", &PieceOut::colour)
        .field("answer", &PieceOut::answer);
    register_vector<PlayerOut>("PlayerList");
    register_vector<PieceOut>("PieceList");
    value_object<GameState>("GameState")
        .field("phase", &GameState::phase)
        .field("title", &GameState::title)
        .field("author", &GameState::author)
        .field("prompt", &GameState::prompt)
        .field("number", &GameState::number)
        .field("count", &GameState::count)
        .field("shared", &GameState::shared)
        .field("asked", &GameState::asked)
        .field("fontSize", &GameState::fontSize)
        .field("fontScale", &GameState::fontScale)
        .field("message", &GameState::message)
        .field("pieces", &GameState::pieces)
        .field("credits", &GameState::credits)
        .field("savedText", &GameState::savedText);
    class_<WebGame>("Game")
        .constructor<>()
        .function("seat", &WebGame::Seat)
        .function("remove", &WebGame::Remove)
        .function("players", &WebGame::Players)
        .function("open", &WebGame::Open)
        .function("check", &WebGame::Check)
        .function("answer", &WebGame::Answer)
        .function("changeTypeSize", &WebGame::ChangeTypeSize)
        .function("play", &WebGame::Play)
        .function("state", &WebGame::State);
}
