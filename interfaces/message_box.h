// The message-box service: the one way any layer shows the player a message or asks a question.
#pragma once

#include <string>

namespace zt {

// Style values and answers of the classic message box; callers pass and test these numbers.
inline constexpr int kStyleStop = 16;         // OK button, stop icon
inline constexpr int kStyleInformation = 64;  // OK button, information icon
inline constexpr int kStyleQuestion = 36;     // Yes and No buttons, question icon
inline constexpr int kStyleYesNoCancel = 35;  // Yes, No and Cancel buttons, question icon
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows `text` under `title` modally and returns the answer value of the button pressed.
    virtual int Show(const std::string& text, const std::string& title, int style) = 0;
};

}  // namespace zt
