// Shared test helpers: a temporary folder; the play window's classic controls driven from the
// story's outcomes; and recorders of those controls and of message boxes: one keeping the controls
// as values, one writing every effect into a log.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/message_box.h"
#include "interfaces/story_view.h"
#include "interfaces/title_list.h"

namespace zt::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder's path with a trailing separator, as the catalogue takes it.
    std::string Folder() const { return path_.string() + "/"; }
    std::string PathOf(const std::string& relative) const { return (path_ / relative).string(); }
    // Writes `bytes` exactly to `relative`, creating the folders on the way; returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string MakeFolder(const std::string& relative) const;
    // The bytes of `relative`, or "<missing>" when there is no such file.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(path_ / relative);
    }

  private:
    std::filesystem::path path_;
};

struct Message {
    std::string text;
    std::string title;
    MessageStyle style = MessageStyle::Information;
    bool operator==(const Message&) const = default;
};

// The style's name, as an effect log writes it.
std::string_view StyleName(MessageStyle style);

// Records every message and answers a question (Yes/No or Yes/No/Cancel) with `answer`, any
// other box with OK.
class RecordingMessages : public MessageBoxService {
  public:
    explicit RecordingMessages(MessageAnswer questionAnswer = MessageAnswer::Yes)
        : answer(questionAnswer) {}
    MessageAnswer Show(const std::string& text, const std::string& title,
                       MessageStyle style) override {
        shown.push_back({text, title, style});
        const bool question = style == MessageStyle::Question ||
                              style == MessageStyle::YesNoCancel ||
                              style == MessageStyle::KeepOrDiscard;
        return question ? answer : MessageAnswer::Ok;
    }
    std::vector<Message> shown;
    MessageAnswer answer;
};

// The five controls of the play window that a story's outcomes change, by their classic names.
class ClassicControls {
  public:
    virtual ~ClassicControls() = default;
    virtual void SetTitleCaption(const std::string& text) = 0;   // lblTitle
    virtual void SetAuthorCaption(const std::string& text) = 0;  // lblAuthor
    virtual void SetPromptCaption(const std::string& text) = 0;  // panNeed
    virtual void SetResponseText(const std::string& text) = 0;   // txtUser
    virtual void FocusResponse() = 0;                            // txtUser
    virtual void SetStoryCaption(const std::string& text) = 0;   // lblText
    virtual void SetStoryFontSize(double points) = 0;            // lblText
};

// What the play window does with its controls and message boxes for each outcome, in the classic
// words: the seam through which the tests see both the story's rules and the window's texts.
// Reports are headed with the title shown and the story file at `path`, read when reporting.
class ClassicWindow : public StoryView {
  public:
    ClassicWindow(ClassicControls& controls, MessageBoxService& messages, const std::string& path)
        : controls_(controls), messages_(messages), path_(path) {}

    void ShowTitle(const std::string& title) override {
        title_ = title;
        stepShown_ = false;
        controls_.SetTitleCaption(title);
    }
    void ShowAuthor(const std::string& author) override { controls_.SetAuthorCaption(author); }
    void ShowRequest(const RequestOnShow& request) override {
        StepShown();
        controls_.SetPromptCaption(request.prompt);
        requests.push_back({request.prompt, request.tag, request.number, request.count});
    }
    void ShowFinished(const FinishedStory& story) override {
        StepShown();
        answers = story.answers;
        controls_.SetStoryCaption(story.text);
    }
    void ShowFontSize(double points) override { controls_.SetStoryFontSize(points); }
    void Report(const StoryProblem& problem) override;

    struct Request {
        std::string prompt;
        int tag = -1;
        int number = 0;
        int count = 0;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;    // every request shown, in order
    std::vector<AnswerSpan> answers;  // of the finished story
    std::vector<StoryProblem> problems;

  private:
    // A step's outcome: every step of a load after its first follows a taken answer, which the
    // answer box is emptied of.
    void StepShown() {
        if (stepShown_) {
            controls_.SetResponseText("");
            controls_.FocusResponse();
        }
        stepShown_ = true;
    }

    ClassicControls& controls_;
    MessageBoxService& messages_;
    const std::string& path_;
    std::string title_;
    bool stepShown_ = false;  // whether this load has shown the outcome of a step
};

// Holds the five controls as plain values and counts what the engine did to them.
class RecordingWindow : public ClassicControls {
  public:
    void SetTitleCaption(const std::string& text) override { title = text; }
    void SetAuthorCaption(const std::string& text) override { author = text; }
    void SetPromptCaption(const std::string& text) override {
        prompt = text;
        prompts.push_back(text);
    }
    void SetResponseText(const std::string& text) override { response = text; }
    void FocusResponse() override { ++focusCount; }
    void SetStoryCaption(const std::string& text) override {
        story = text;
        ++storyShownCount;
    }
    void SetStoryFontSize(double points) override { fontSize = points; }

    // The layout's captions, as a freshly opened play window shows them.
    std::string title = "Title";
    std::string author = "(author)";
    std::string prompt = "XXXXXXX";
    std::string response;
    std::string story;
    double fontSize = 8.25;
    std::vector<std::string> prompts;
    int focusCount = 0;
    int storyShownCount = 0;
};

// Every effect on the window or a message box, one readable line each, in order.
using EffectLog = std::vector<std::string>;

// Writes each effect on the five controls into an effect log.
class EffectLogWindow : public ClassicControls {
  public:
    explicit EffectLogWindow(EffectLog& log) : log_(log) {}
    void SetTitleCaption(const std::string& text) override { log_.push_back("title: " + text); }
    void SetAuthorCaption(const std::string& text) override { log_.push_back("author: " + text); }
    void SetPromptCaption(const std::string& text) override { log_.push_back("prompt: " + text); }
    void SetResponseText(const std::string& text) override {
        log_.push_back("response box: " + text);
    }
    void FocusResponse() override { log_.push_back("focus"); }
    void SetStoryCaption(const std::string& text) override { log_.push_back("finished: " + text); }
    void SetStoryFontSize(double points) override;

  private:
    EffectLog& log_;
};

// Writes each message into an effect log and answers OK.
class EffectLogMessages : public MessageBoxService {
  public:
    explicit EffectLogMessages(EffectLog& log) : log_(log) {}
    MessageAnswer Show(const std::string& text, const std::string& title,
                       MessageStyle style) override {
        log_.push_back("message [" + title + "] style " + std::string(StyleName(style)) + ": " +
                       text);
        return MessageAnswer::Ok;
    }

  private:
    EffectLog& log_;
};

class RecordingList : public TitleList {
  public:
    void AddItem(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// A story file's bytes: title, author and story lines, each ended with CR LF.
std::string StoryBytes(const std::vector<std::string>& lines);

// The number of times `text` occurs in `haystack`.
std::size_t CountOf(std::string_view haystack, std::string_view text);

}  // namespace zt::testing
