// One rule for what a player types that other players see, a name or an answer, and for when two
// names stand for one player; every front end asks it, so none shows what another refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zt {

enum class TextVerdict {
    Taken,    // `text` holds what to use
    Blank,    // nothing visible once trimmed
    TooLong,  // more characters than allowed, counted after normalising and trimming
    Hidden,   // not UTF-8, or holds a control, format (bidi embeddings/overrides/isolates/marks,
             // zero-width characters, soft hyphen), private-use, surrogate or unassigned character;
             // the zero-width joiner and non-joiner are taken only between two that show
};

struct CheckedText {
    TextVerdict verdict = TextVerdict::Taken;
    std::string text;  // NFC-normalised and trimmed; only meaningful when Taken
};

// The zero-width non-joiner and joiner: they shape the characters on either side of them (a
// Persian word, an emoji of a family) and hide nothing between two that show.
bool IsJoiner(char32_t c);

// A name or an answer other players will see: NFC-normalised, trimmed of Unicode white space at
// both ends, then counted in characters (code points).
CheckedText CheckPlayerText(std::string_view typed, std::size_t longestChars);

// Whether two names stand for one player: equal after NFC and Unicode full case folding, the
// joiners left out.
bool SamePlayerName(std::string_view a, std::string_view b);

// A name or an answer shown amid other words, between a first-strong isolate and its pop: a
// right-to-left name keeps its own order and leaves the words around it in theirs.
std::string Isolated(std::string_view text);

}  // namespace zt
