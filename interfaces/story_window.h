// The five controls of the play window that the story engine reads and writes.
#pragma once

#include <string>

namespace zt {

// Implemented by the Qt play window, the terminal player and the tests' recorder.
class StoryWindow {
  public:
    virtual ~StoryWindow() = default;
    virtual void SetTitleCaption(const std::string& text) = 0;   // lblTitle
    virtual void SetAuthorCaption(const std::string& text) = 0;  // lblAuthor
    virtual void SetPromptCaption(const std::string& text) = 0;  // panNeed
    virtual void SetResponseText(const std::string& text) = 0;   // txtUser
    virtual void FocusResponse() = 0;                            // txtUser
    virtual void SetStoryCaption(const std::string& text) = 0;   // lblText
    virtual void SetStoryFontSize(double points) = 0;            // lblText
};

}  // namespace zt
