// Passes a story's calls on to its window and message service, or keeps them while the story
// works on another thread, to pass them on in order once it is done.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/message_box.h"
#include "interfaces/story_window.h"

namespace zt {

// `Window` is the StoryWindow the calls go to; one that can also take the finished story as a
// std::string&& is handed the kept text itself.
template <typename Window>
class StoryRelay : public StoryWindow, public MessageBoxService {
  public:
    StoryRelay(Window& window, MessageBoxService& messages)
        : window_(window), messages_(messages) {}

    // From now on calls are kept, not passed on, so that the story may run on another thread.
    void Hold() { held_ = true; }

    // Passes the kept calls on in the order they came, then passes calls straight on again.
    void Release() {
        held_ = false;
        // The kept calls are taken out first: a kept message box runs an event loop, and what the
        // story says meanwhile goes straight on.
        std::vector<std::function<void()>> kept;
        kept.swap(kept_);
        for (const std::function<void()>& call : kept) call();
    }

    void SetTitleCaption(const std::string& text) override {
        Pass(&StoryWindow::SetTitleCaption, text);
    }
    void SetAuthorCaption(const std::string& text) override {
        Pass(&StoryWindow::SetAuthorCaption, text);
    }
    void SetPromptCaption(const std::string& text) override {
        Pass(&StoryWindow::SetPromptCaption, text);
    }
    void SetResponseText(const std::string& text) override {
        Pass(&StoryWindow::SetResponseText, text);
    }
    void FocusResponse() override { Pass(&StoryWindow::FocusResponse); }
    void SetStoryFontSize(double points) override { Pass(&StoryWindow::SetStoryFontSize, points); }

    void SetStoryCaption(const std::string& text) override {
        if (!held_) {
            window_.SetStoryCaption(text);
            return;
        }
        // The finished story can be most of a large file: it is copied here, on the story's
        // thread, so that the window's thread need not copy it again.
        kept_.push_back(
            [this, kept = text]() mutable { window_.SetStoryCaption(std::move(kept)); });
    }

    // A kept message is answered OK at once: a story only tells the player things, it never
    // acts on an answer.
    int Show(const std::string& text, const std::string& title, int style) override {
        if (!held_) return messages_.Show(text, title, style);
        kept_.push_back([this, text, title, style] { messages_.Show(text, title, style); });
        return kAnswerOk;
    }

  private:
    template <typename... Params, typename... Args>
    void Pass(void (StoryWindow::*call)(Params...), const Args&... args) {
        if (!held_) {
            (window_.*call)(args...);
            return;
        }
        kept_.push_back([this, call, ... kept = args] { (window_.*call)(kept...); });
    }

    Window& window_;
    MessageBoxService& messages_;
    bool held_ = false;
    std::vector<std::function<void()>> kept_;
};

}  // namespace zt
