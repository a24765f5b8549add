// The page's game: one play session over the story core, told through a small embind interface;
// the page draws what this reports and decides no rule of its own.
#include <emscripten/bind.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/check_command.h"
#include "engine/story.h"
#include "loader/story_loader.h"
#include "session/play_session.h"
#include "wording/classic_wording.h"
#include "wording/together_words.h"

namespace {

// A player as the page lists them: the colour slot is painted by the style sheet.
struct PlayerOut {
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
    std::string phase;  // "idle", "playing", "finished" or "stopped"
    std::string title;
    std::string author;
    std::string prompt;
    int number = 0;
    int count = 0;
    std::string asked;  // whose turn it is; "" in a game of one
    double fontSize = 0;
    std::string messageTitle;  // the last report, "" when none since the last call
    std::string messageText;
    std::vector<PieceOut> pieces;
    std::string credits;
};

std::string PhaseName(zt::SessionPhase phase) {
    switch (phase) {
        case zt::SessionPhase::Idle:
            return "idle";
        case zt::SessionPhase::Playing:
            return "playing";
        case zt::SessionPhase::Finished:
            return "finished";
        case zt::SessionPhase::Stopped:
            return "stopped";
    }
    return "idle";
}

std::string RefusalName(zt::SeatRefusal refusal) {
    switch (refusal) {
        case zt::SeatRefusal::None:
            return "";
        case zt::SeatRefusal::Blank:
            return "blank";
        case zt::SeatRefusal::TooLong:
            return "too-long";
        case zt::SeatRefusal::Hidden:
            return "hidden";
        case zt::SeatRefusal::NameTaken:
            return "name-taken";
        case zt::SeatRefusal::Full:
        case zt::SeatRefusal::FullUntilNextStory:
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

// The page's story file, kept in the module's memory file system so the file layer reads it as
// it reads any other: its decoding, its lines and its limits.
std::string StoryPath(std::string name) {
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return "/" + (name.empty() ? std::string("story.ZTB") : name);
}

class WebGame : private zt::StoryView {
  public:
    explicit WebGame(bool together)
        : session_(*this, together ? zt::Seating::Players : zt::Seating::OnePlayer) {}

    // "" when seated, else why not: "blank", "too-long", "hidden", "name-taken" or "full".
    std::string Seat(const std::string& name) { return RefusalName(session_.Seat(name).refusal); }

    std::vector<PlayerOut> Players() const {
        std::vector<PlayerOut> players;
        for (const zt::SessionPlayer& player : session_.Players()) {
            if (player.present) players.push_back({player.name, player.colour});
        }
        return players;
    }

    // Opens the story file `bytes` was read from, named `name`, and starts it.
    void Open(const std::string& bytes, const std::string& name) {
        path_ = StoryPath(name);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        title_.clear();
        Start(false);
    }

    // The checker's diagnostics of the open story, one JSON object a line, as zanytales-cli
    // --check --json writes them.
    std::string Check() const {
        std::ostringstream out;
        std::ostringstream errors;
        zt::RunCheck({path_}, true, 80, out, errors);
        return out.str();
    }

    std::string Answer(const std::string& typed) {
        const zt::AnswerVerdict verdict = session_.Answer(typed);
        return VerdictName(verdict);
    }

    void ChangeTypeSize(bool larger) {
        session_.ChangeTypeSize(larger ? zt::TypeSize::Larger : zt::TypeSize::Smaller);
    }

    // A new game of the same story, begun by the next player.
    void PlayAgain() { Start(false); }

    GameState State() {
        GameState state = state_;
        state.phase = PhaseName(session_.Phase());
        state.asked = session_.NameOf(session_.Asked());
        if (session_.Phase() == zt::SessionPhase::Finished) {
            for (const zt::TalePiece& piece : session_.Pieces()) {
                const zt::SessionPlayer* player = session_.Find(piece.player);
                state.pieces.push_back({piece.text, player ? player->name : "",
                                        player ? player->colour : -1, piece.answer});
            }
            state.credits = zt::CreditsLine(session_.CreditedNames());
        }
        state_.messageTitle.clear();
        state_.messageText.clear();
        return state;
    }

  private:
    void Start(bool replay) {
        zt::StorySource source = zt::LoadStorySource(path_, title_);
        title_ = source.title;
        if (replay) {
            session_.Replay(std::move(source));
        } else {
            session_.Play(std::move(source));
        }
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
    void ShowFontSize(double points) override { state_.fontSize = points; }
    void Report(const zt::StoryProblem& problem) override {
        const std::optional<zt::WordedMessage> words = zt::ClassicMessage(problem, {title_, path_});
        if (!words) return;
        state_.messageTitle = words->title;
        state_.messageText = words->text;
    }

    zt::PlaySession session_;
    std::string path_ = StoryPath("");
    std::string title_;
    GameState state_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(zanytales) {
    using namespace emscripten;
    value_object<PlayerOut>("Player")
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
        .field("asked", &GameState::asked)
        .field("fontSize", &GameState::fontSize)
        .field("messageTitle", &GameState::messageTitle)
        .field("messageText", &GameState::messageText)
        .field("pieces", &GameState::pieces)
        .field("credits", &GameState::credits);
    class_<WebGame>("Game")
        .constructor<bool>()
        .function("seat", &WebGame::Seat)
        .function("players", &WebGame::Players)
        .function("open", &WebGame::Open)
        .function("check", &WebGame::Check)
        .function("answer", &WebGame::Answer)
        .function("changeTypeSize", &WebGame::ChangeTypeSize)
        .function("playAgain", &WebGame::PlayAgain)
        .function("state", &WebGame::State);
}
