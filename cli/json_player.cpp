// A story window and message boxes that report every effect as a JSON event line.
#include "cli/json_player.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "catalogue/catalogue.h"
#include "engine/story.h"

namespace zt {
namespace {

using nlohmann::json;

class EventWriter {
  public:
    explicit EventWriter(std::ostream& out) : out_(out) {}
    void Write(const json& event) {
        // Story text is valid UTF-8 after decoding; replacing keeps a stray byte from ending play.
        out_ << event.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    }
    void Text(const char* name, const std::string& text) {
        Write({{"event", name}, {"text", text}});
    }

  private:
    std::ostream& out_;
};

class JsonMessages : public MessageBoxService {
  public:
    explicit JsonMessages(EventWriter& events) : events_(events) {}
    int Show(const std::string& text, const std::string& title, int style) override {
        events_.Write({{"event", "message"}, {"title", title}, {"text", text}, {"style", style}});
        return kAnswerOk;
    }

  private:
    EventWriter& events_;
};

class JsonWindow : public StoryWindow {
  public:
    explicit JsonWindow(EventWriter& events) : events_(events) {}
    void SetTitleCaption(const std::string& text) override { events_.Text("title", text); }
    void SetAuthorCaption(const std::string& text) override { events_.Text("author", text); }
    void SetPromptCaption(const std::string& text) override { events_.Text("prompt", text); }
    std::string ResponseText() const override { return response_; }
    void SetResponseText(const std::string& text) override { response_ = text; }
    void FocusResponse() override {}
    void SetStoryCaption(const std::string& text) override { events_.Text("finished", text); }
    void SetStoryFontSize(double points) override {
        events_.Write({{"event", "font"}, {"size", points}});
    }

  private:
    EventWriter& events_;
    std::string response_;
};

class JsonList : public TitleList {
  public:
    explicit JsonList(EventWriter& events) : events_(events) {}
    void AddItem(const std::string& text) override { events_.Text("list", text); }

  private:
    EventWriter& events_;
};

struct ResponseCommand {
    std::string text;
};
struct FontCommand {
    std::string direction;
};
struct ReloadCommand {};
using Command = std::variant<ResponseCommand, FontCommand, ReloadCommand>;

// One object with exactly one known member of the right type, or nothing.
std::optional<Command> ParseCommand(const std::string& line) {
    const json parsed = json::parse(line, nullptr, false);
    if (!parsed.is_object() || parsed.size() != 1) return std::nullopt;
    const auto member = parsed.begin();
    const std::string& key = member.key();
    const json& value = member.value();
    if (key == "response" && value.is_string()) return ResponseCommand{value.get<std::string>()};
    if (key == "font" && value.is_string()) return FontCommand{value.get<std::string>()};
    if (key == "reload" && value == true) return ReloadCommand{};
    return std::nullopt;
}

}  // namespace

int RunJsonStory(const std::string& path, std::istream& in, std::ostream& out,
                 std::ostream& errors) {
    EventWriter events(out);
    JsonMessages messages(events);
    JsonWindow window(events);
    const Catalogue catalogue = Catalogue::ForSingleStory(path, ReadStoryTitle(path).value_or(""));
    Story story(window, messages, catalogue);
    story.LoadStory();

    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::optional<Command> command = ParseCommand(line);
        if (!command) {
            errors << "zanytales-cli: line " << lineNumber
                   << " is not a command ({\"response\": TEXT}, {\"font\": DIRECTION} or "
                      "{\"reload\": true}): "
                   << line << std::endl;
            return 2;
        }
        if (const auto* response = std::get_if<ResponseCommand>(&*command)) {
            window.SetResponseText(response->text);
            story.AcceptResponse();
        } else if (const auto* font = std::get_if<FontCommand>(&*command)) {
            story.ChangeFontSize(font->direction);
        } else {
            window.SetResponseText("");  // a freshly opened window has an empty response box
            story.LoadStory();
        }
    }
    return 0;
}

int RunJsonList(const std::vector<std::string>& folders, std::ostream& out) {
    EventWriter events(out);
    JsonMessages messages(events);
    JsonList list(events);
    BuildCatalogue(folders, list, messages);
    return 0;
}

}  // namespace zt
