// The message-box service as Qt message boxes, modal to the window in front.
#pragma once

#include "interfaces/message_box.h"

namespace zt {

class QtMessageBox : public MessageBoxService {
  public:
    int Show(const std::string& text, const std::string& title, int style) override;
};

}  // namespace zt
