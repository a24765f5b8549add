// Line-break normalisation shared by every front end that shows message texts.
#include "interfaces/message_box.h"

namespace zt {

std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += '\n';
        // A CR and LF side by side, in either order, make a single break.
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
            text[i + 1] != c) {
            ++i;
        }
    }
    return out;
}

}  // namespace zt
