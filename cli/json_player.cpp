// A story window and message boxes that report every effect as a JSON event line.
#include "cli/json_player.h"

#include <optional>
#include <utility>
#include <variant>

#include "catalogue/catalogue.h"
#include "cli/json_lines.h"
#include "engine/story.h"
#include "loader/story_loader.h"

namespace zt {
namespace {

class JsonMessages : public MessageBoxService {
  public:
    explicit JsonMessages(JsonEventWriter& events) : events_(events) {}
    int Show(const std::string& text, const std::string& title, int style) override {
        events_.Message(title, text, style);
        return kAnswerOk;
    }

  private:
    JsonEventWriter& events_;
};

class JsonWindow : public StoryWindow {
  public:
    explicit JsonWindow(JsonEventWriter& events) : events_(events) {}
    void SetTitleCaption(const std::string& text) override { events_.Text("title", text); }
    void SetAuthorCaption(const std::string& text) override { events_.Text("author", text); }
    void SetPromptCaption(const std::string& text) override { events_.Text("prompt", text); }
    void SetResponseText(const std::string&) override {}
    void FocusResponse() override {}
    void SetStoryCaption(const std::string& text) override { events_.Text("finished", text); }
    void SetStoryFontSize(double points) override { events_.FontSize(points); }

  private:
    JsonEventWriter& events_;
};

class JsonList : public TitleList {
  public:
    explicit JsonList(JsonEventWriter& events) : events_(events) {}
    void AddItem(const std::string& text) override { events_.Text("list", text); }

  private:
    JsonEventWriter& events_;
};

// True when reading the next line may have to wait for the driver: the events so far must reach
// it first, or a driver that waits for them before writing its next command would never write it.
bool NextReadMayWait(std::istream& in) {
    return in.rdbuf()->in_avail() <= 0;
}

}  // namespace

int RunJsonStory(const std::string& path, std::istream& in, std::ostream& out,
                 std::ostream& errors) {
    JsonEventWriter events(out);
    JsonMessages messages(events);
    JsonWindow window(events);
    // A story played directly is listed under its own first line.
    StoryFile file = ReadStoryFile(path);
    const std::string title = file.titleLine;
    std::optional<Story> story;
    story.emplace(window, messages, StorySource{title, path, std::move(file.text)});

    std::string line;
    for (int lineNumber = 1;; ++lineNumber) {
        if (NextReadMayWait(in)) events.Flush();
        if (!std::getline(in, line)) break;
        const std::optional<Command> command = ParseCommand(line);
        if (!command) {
            events.Flush();
            errors << "zanytales-cli: line " << lineNumber
                   << " is not a command ({\"response\": TEXT}, {\"font\": DIRECTION} or "
                      "{\"reload\": true}): "
                   << QuotedExcerpt(line) << std::endl;
            return 2;
        }
        if (const auto* response = std::get_if<ResponseCommand>(&*command)) {
            story->AcceptResponse(response->text);
        } else if (const auto* font = std::get_if<FontCommand>(&*command)) {
            story->ChangeFontSize(font->direction);
        } else {
            story.reset();  // the window closes before it opens again
            story.emplace(LoadStory(window, messages, path, title));
        }
    }
    return 0;
}

int RunJsonList(const std::vector<std::string>& folders, std::ostream& out) {
    JsonEventWriter events(out);
    JsonMessages messages(events);
    JsonList list(events);
    BuildCatalogue(folders, list, messages);
    return 0;
}

}  // namespace zt
