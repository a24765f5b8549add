// A message-box service for tests: records every box shown and answers with a chosen button.
#pragma once

#include <string>
#include <vector>

#include "interfaces/message_box.h"

namespace zt::testing {

struct ShownMessage {
    std::string text;
    std::string title;
    int style = 0;
};

class RecordingMessageBox : public MessageBoxService {
  public:
    explicit RecordingMessageBox(int answer = kAnswerOk) : answer_(answer) {}

    int Show(const std::string& text, const std::string& title, int style) override {
        shown.push_back({text, title, style});
        return answer_;
    }

    std::vector<ShownMessage> shown;

  private:
    int answer_;
};

}  // namespace zt::testing
