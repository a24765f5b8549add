// Passes a story's outcomes on to its view, or keeps them while the story works on another
// thread, to pass them on in order once it is done.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/story_view.h"

namespace zt {

// `View` is the StoryView the calls go to; one that can also take a kept finished story whole,
// through TakeFinished(std::string&&, std::vector<AnswerSpan>&&), is handed the kept copy itself.
template <typename View>
class StoryRelay : public StoryView {
  public:
    explicit StoryRelay(View& view) : view_(view) {}

    // From now on calls are kept, not passed on, so that the story may run on another thread.
    void Hold() { held_ = true; }

    // Passes the kept calls on in the order they came, then passes calls straight on again.
    void Release() {
        held_ = false;
        // The kept calls are taken out first: a kept report opens a message box, whose event loop
        // may let the story go on, and what it says meanwhile goes straight on.
        std::vector<std::function<void()>> kept;
        kept.swap(kept_);
        for (const std::function<void()>& call : kept) call();
    }

    void ShowTitle(const std::string& title) override {
        Pass([this, title] { view_.ShowTitle(title); });
    }
    void ShowAuthor(const std::string& author) override {
        Pass([this, author] { view_.ShowAuthor(author); });
    }
    // A request and a problem own their texts: a kept copy stays valid.
    void ShowRequest(const RequestOnShow& request) override {
        if (!held_) return view_.ShowRequest(request);
        kept_.push_back([this, request] { view_.ShowRequest(request); });
    }
    // The finished story can be most of a large file: it is copied here, on the story's thread,
    // so that the window's thread need not copy it again.
    void ShowFinished(const FinishedStory& story) override {
        if (!held_) return view_.ShowFinished(story);
        kept_.push_back([this, text = story.text, answers = story.answers]() mutable {
            if constexpr (requires { view_.TakeFinished(std::move(text), std::move(answers)); }) {
                view_.TakeFinished(std::move(text), std::move(answers));
            } else {
                view_.ShowFinished({text, answers});
            }
        });
    }
    void ShowFontSize(double points) override {
        Pass([this, points] { view_.ShowFontSize(points); });
    }
    void Report(const StoryProblem& problem) override {
        if (!held_) return view_.Report(problem);
        kept_.push_back([this, problem] { view_.Report(problem); });
    }

  private:
    void Pass(std::function<void()> call) {
        if (held_) {
            kept_.push_back(std::move(call));
        } else {
            call();
        }
    }

    View& view_;
    bool held_ = false;
    std::vector<std::function<void()>> kept_;
};

}  // namespace zt
