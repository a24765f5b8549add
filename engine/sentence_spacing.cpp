// Linear-time sentence spacing, equal in result to rewriting mark by mark: ".", then "!", then "?".
#include "engine/sentence_spacing.h"

namespace zt {
namespace {

constexpr std::string_view kMarks = ".!?";

bool IsSentenceEnd(std::string_view text, std::size_t pos) {
    return kMarks.find(text[pos]) != std::string_view::npos &&
           (pos + 1 == text.size() || text[pos + 1] == ' ');
}

// The mark-by-mark rewrite handles all "." first, then "!", then "?": its last rewrite is at the
// rightmost sentence end of the latest mark kind present.
std::size_t LastRewrittenMark(std::string_view text) {
    std::size_t last = std::string_view::npos;
    for (const char mark : kMarks) {
        for (std::size_t pos = text.size(); pos-- > 0;) {
            if (text[pos] == mark && IsSentenceEnd(text, pos)) {
                last = pos;
                break;
            }
        }
    }
    return last;
}

}  // namespace

std::string SpaceSentences(std::string_view text) {
    const std::size_t lastRewrite = LastRewrittenMark(text);
    if (lastRewrite == std::string_view::npos) return std::string(text);

    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        out += text[pos];
        if (IsSentenceEnd(text, pos)) {
            out += "  ";
            while (pos + 1 < text.size() && text[pos + 1] == ' ') ++pos;
        }
    }
    // Every rewrite trims the end of the text; the last one leaves two spaces only if its mark
    // is the last thing in the text.
    const std::size_t lastText = text.find_last_not_of(' ');
    out.erase(out.find_last_not_of(' ') + 1);
    if (lastText == lastRewrite) out += "  ";
    return out;
}

}  // namespace zt
