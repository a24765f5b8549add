// The message-box service as Qt message boxes, modal to the window in front.
#pragma once

#include "interfaces/message_box.h"

namespace zt {

class QtMessageBox : public MessageBoxService {
  public:
    MessageAnswer Show(const std::string& text, const std::string& title,
                       MessageStyle style) override;
};

}  // namespace zt
