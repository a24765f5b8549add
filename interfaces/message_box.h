// The message-box service: the one way any layer shows the player a message or asks a question.
#pragma once

#include <string>

namespace zt {

// What a message box shows besides its text: its buttons and its icon.
enum class MessageStyle {
    Stop,         // OK button, stop icon
    Information,  // OK button, information icon
    Question,     // Yes and No buttons, question icon
    YesNoCancel,  // Yes, No and Cancel buttons, question icon
    // Before something is thrown away: Yes does it, No keeps it and is the default, so that a
    // stray Enter loses nothing.
    KeepOrDiscard,
};

// The button the player pressed.
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows `text` under `title` modally and returns the button pressed.
    virtual MessageAnswer Show(const std::string& text, const std::string& title,
                               MessageStyle style) = 0;
};

}  // namespace zt
