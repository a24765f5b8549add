// The human terminal front end: a story window and message boxes printed as plain lines.
#include "cli/terminal_player.h"

#include <charconv>
#include <vector>

#include "catalogue/app_values.h"
#include "catalogue/catalogue.h"
#include "cli/terminal_text.h"
#include "engine/story.h"

namespace zt {
namespace {

const std::string kLeaveCommand = ":done";
const std::string kQuitCommand = "q";

class TerminalMessages : public MessageBoxService {
  public:
    TerminalMessages(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    int Show(const std::string& text, const std::string& title, int style) override {
        out_ << "\n*** " << DefuseControls(title) << " ***\n"
             << DefuseControls(NormaliseLineBreaks(text), true) << "\n";
        if (style != kStyleQuestion) {
            out_ << std::endl;
            return kAnswerOk;
        }
        out_ << "(y/n) " << std::flush;
        std::string answer;
        std::getline(in_, answer);
        return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y') ? kAnswerYes : kAnswerNo;
    }

  private:
    std::istream& in_;
    std::ostream& out_;
};

class TerminalWindow : public StoryWindow {
  public:
    explicit TerminalWindow(std::ostream& out) : out_(out) {}

    void SetTitleCaption(const std::string& text) override {
        out_ << "\n  " << DefuseControls(text) << "\n";
    }
    void SetAuthorCaption(const std::string& text) override {
        out_ << "  by " << DefuseControls(text) << "\n";
    }
    void SetPromptCaption(const std::string& text) override { prompt_ = text; }
    std::string ResponseText() const override { return response_; }
    void SetResponseText(const std::string& text) override { response_ = text; }
    void FocusResponse() override {}
    void SetStoryCaption(const std::string& text) override {
        out_ << "\n";
        for (const std::string& line : WrapText(DefuseControls(text), TerminalWidth())) {
            out_ << line << "\n";
        }
        out_ << std::endl;
    }
    void SetStoryFontSize(double /*points*/) override {}

    const std::string& Prompt() const { return prompt_; }

  private:
    std::ostream& out_;
    std::string prompt_;
    std::string response_;
};

class NumberedList : public TitleList {
  public:
    void AddItem(const std::string& text) override { lines_.push_back(text); }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

enum class PlayEnd { Left, InputEnded };

// Plays the chosen story while a request is on show; a finished or faulty story ends it.
PlayEnd PlayChosen(const Catalogue& catalogue, std::istream& in, std::ostream& out) {
    TerminalMessages messages(in, out);
    TerminalWindow window(out);
    Story story(window, messages, catalogue);
    story.LoadStory();
    while (story.Status() == StoryStatus::AwaitingResponse) {
        out << "\nType of response needed: " << DefuseControls(window.Prompt()) << "\n"
            << "Your response please (" << kLeaveCommand << " leaves the story): " << std::flush;
        std::string response;
        if (!std::getline(in, response)) return PlayEnd::InputEnded;
        if (response == kLeaveCommand) return PlayEnd::Left;
        window.SetResponseText(response);
        story.AcceptResponse();
    }
    return PlayEnd::Left;
}

}  // namespace

int RunTerminalCatalogue(const std::vector<std::string>& folders, std::istream& in,
                         std::ostream& out) {
    TerminalMessages messages(in, out);
    NumberedList list;
    Catalogue catalogue = BuildCatalogue(folders, list, messages);
    for (;;) {
        out << "\n" << AppName << " " << AppVersion << ": choose a Zanytale\n";
        for (std::size_t i = 0; i < list.Lines().size(); ++i) {
            out << "  " << i + 1 << ". " << DefuseControls(list.Lines()[i]) << "\n";
        }
        out << "Type its number and press Enter (" << kQuitCommand << " quits): " << std::flush;
        std::string choice;
        if (!std::getline(in, choice) || choice == kQuitCommand) return 0;
        std::size_t number = 0;
        const auto [end, error] =
            std::from_chars(choice.data(), choice.data() + choice.size(), number);
        if (error != std::errc() || end != choice.data() + choice.size()) number = 0;
        if (number < 1 || number > list.Lines().size()) {
            out << "Please type a number from 1 to " << list.Lines().size() << ".\n";
            continue;
        }
        ClickList(catalogue, static_cast<int>(number) - 1);
        if (catalogue.SelectedGame == 0) {
            messages.Show(kChooseFirstMessage, MakerTitle, kStyleInformation);
            continue;
        }
        if (PlayChosen(catalogue, in, out) == PlayEnd::InputEnded) return 0;
    }
}

int RunTerminalStory(const std::string& path, std::istream& in, std::ostream& out) {
    const Catalogue catalogue = Catalogue::ForSingleStory(path, ReadStoryTitle(path).value_or(""));
    PlayChosen(catalogue, in, out);
    return 0;
}

}  // namespace zt
