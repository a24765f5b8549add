// What players type and what the one rule for names and shared answers makes of it, as tables that
// the rule's own test and each front end that asks it run alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/play_limits.h"
#include "session/player_text.h"

namespace zt::testing {

inline std::string Repeated(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// The rows below fill these fields by position, so a change in their order has to be made in each
// row too.
struct PlayerTextCase {
    // Goes into the test's failure trace, the quickest way to tell which row failed, since many
    // typed texts look alike when printed.
    const char* what;
    // Raw bytes, which need not be valid UTF-8. A row built from a plain literal ends at its first
    // zero byte.
    std::string typed;
    TextVerdict verdict;
    // Must already be trimmed and joined, because the rule's test checks it a second time and
    // expects it back unchanged. Refused rows leave it empty, and it is not compared for them.
    std::string text;  // what is used, when Taken
};

// Checked with the longest name, kLongestPlayerName characters. None holds a comma, so that each
// can be one of a list of names.
inline constexpr int kLongest = static_cast<int>(kLongestPlayerName);
// The rows also fix which finding wins. Length is counted after trimming and joining, so 24 pairs
// of "e" and an accent, 48 code points, still fit a limit of 24. A refused character beats length:
// 30 letters and an override are Hidden, not TooLong, a row that proves this only while the limit
// is below 31. A hex escape takes in every hex digit after it, so a literal such as "\xFF"
// followed by a letter from a to f must be split in two.
inline const std::vector<PlayerTextCase> kPlayerTextCases = {
    {"a plain name", "Ana", TextVerdict::Taken, "Ana"},
    {"spaces and a tab at the ends trimmed", "  Ana\t", TextVerdict::Taken, "Ana"},
    {"no-break and ideographic spaces trimmed", "\u3000Ana\u00A0", TextVerdict::Taken, "Ana"},
    {"a space inside kept", "Ana Bel", TextVerdict::Taken, "Ana Bel"},
    {"an accent typed apart joined to its letter", "E\u0301lodie", TextVerdict::Taken,
     "\u00C9lodie"},
    {"the accented letter typed whole", "\u00C9lodie", TextVerdict::Taken, "\u00C9lodie"},
    {"a Cyrillic name", "\u0410\u043B\u0451\u043D\u0430", TextVerdict::Taken,
     "\u0410\u043B\u0451\u043D\u0430"},
    {"a name with an emoji", "Ana \U0001F389", TextVerdict::Taken, "Ana \U0001F389"},
    {"the longest name, counted in characters", Repeated("\u00E9", kLongest), TextVerdict::Taken,
     Repeated("\u00E9", kLongest)},
    {"the longest name, spaces around it not counted", " " + Repeated("x", kLongest) + " ",
     TextVerdict::Taken, Repeated("x", kLongest)},
    {"twice the longest in code points, the longest once joined", Repeated("e\u0301", kLongest),
     TextVerdict::Taken, Repeated("\u00E9", kLongest)},
    {"one character too many", Repeated("\u00E9", kLongest + 1), TextVerdict::TooLong, ""},
    {"nothing", "", TextVerdict::Blank, ""},
    {"spaces only", "   ", TextVerdict::Blank, ""},
    {"white space of several kinds only", " \t\u00A0\u3000\n", TextVerdict::Blank, ""},
    {"a right-to-left override inside", "ana-\u202Eevil", TextVerdict::Hidden, ""},
    {"a left-to-right isolate inside", "Ana\u2066Bel", TextVerdict::Hidden, ""},
    {"a right-to-left isolate inside", "Ana\u2067Bel", TextVerdict::Hidden, ""},
    {"a first-strong isolate inside", "Ana\u2068Bel", TextVerdict::Hidden, ""},
    {"a pop directional isolate at the end", "Ana\u2069", TextVerdict::Hidden, ""},
    {"a left-to-right mark", "\u200EAna", TextVerdict::Hidden, ""},
    {"a zero-width space alone", "\u200B", TextVerdict::Hidden, ""},
    {"a zero-width space after a name", "Ana\u200B", TextVerdict::Hidden, ""},
    {"a zero-width space inside a name", "A\u200Bna", TextVerdict::Hidden, ""},
    {"a soft hyphen inside", "Ana\u00ADBel", TextVerdict::Hidden, ""},
    {"a zero-width non-joiner inside a Persian word", "\u0645\u06CC\u200C\u0631\u0648\u062F",
     TextVerdict::Taken, "\u0645\u06CC\u200C\u0631\u0648\u062F"},
    {"an emoji of a family, joined", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
     TextVerdict::Taken, "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"a zero-width joiner alone", "\u200D", TextVerdict::Hidden, ""},
    {"a zero-width joiner at the end", "Ana\u200D", TextVerdict::Hidden, ""},
    {"a zero-width non-joiner after a space", "Ana \u200CBel", TextVerdict::Hidden, ""},
    {"two joiners side by side", "Ana\u200D\u200DBel", TextVerdict::Hidden, ""},
    {"a byte-order mark before", "\uFEFFAna", TextVerdict::Hidden, ""},
    {"a tab inside", "Ana\tBel", TextVerdict::Hidden, ""},
    {"a line feed inside", "Ana\nBel", TextVerdict::Hidden, ""},
    {"an escape inside", "Ana\x1B[2J", TextVerdict::Hidden, ""},
    {"a C1 control inside", "Ana\u0085Bel", TextVerdict::Hidden, ""},
    {"a private-use character", "Ana\uE000", TextVerdict::Hidden, ""},
    {"an unassigned character", "Ana\u0378", TextVerdict::Hidden, ""},
    {"a refused character outweighs the length", Repeated("x", 30) + "\u202E", TextVerdict::Hidden,
     ""},
    {"a byte that is no UTF-8", "Ana\xFF", TextVerdict::Hidden, ""},
    {"a UTF-8 sequence cut short", "Ana\xC3", TextVerdict::Hidden, ""},
    {"an overlong slash", "Ana\xC0\xAF", TextVerdict::Hidden, ""},
    {"a surrogate in UTF-8", "Ana\xED\xA0\x80", TextVerdict::Hidden, ""},
};

// Names as typed: each front end checks them first, then compares what it took.
struct SameNameCase {
    // The rule's test compares the pair in both orders and `a` with itself, so a mirrored row adds
    // nothing.
    std::string a;
    std::string b;
    bool same;
};

inline const std::vector<SameNameCase> kSameNameCases = {
    {"Ana", "ana", true},
    {"ANA", "aNa", true},
    {"\u00C9va", "\u00C9VA", true},
    {"\u00C9lodie", "\u00E9lodie", true},
    {"E\u0301LODIE", "\u00E9lodie", true},
    {"Stra\u00DFe", "STRASSE", true},
    {"\u0410\u043B\u0451\u043D\u0430", "\u0430\u043B\u0401\u043D\u0430", true},
    {"An\u200Da", "Ana", true},
    {"\uFF21\uFF4E\uFF41", "Ana", true},  // full-width letters
    {"\uFB01lo", "FILO", true},           // a ligature
    {"Ana", "Anna", false},
    {"Elodie", "\u00C9lodie", false},
};

}  // namespace zt::testing
