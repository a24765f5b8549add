// The rule for what players type, on ICU: NFC first, so that a letter typed as one character or as
// a base and its accent is one text; then white space trimmed, then what would not show refused.
#include "session/player_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zt {
namespace {

// ICU fails only when it lacks memory or its data, which no text typed can cause.
void Require(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

// `text` in ICU's own UTF-16, or nothing when it is not well-formed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<icu::UnicodeString> FromUtf8(std::string_view text) {
    icu::UnicodeString utf16;
    if (text.empty()) return utf16;
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    const auto capacity = static_cast<std::int32_t>(text.size());
    char16_t* buffer = utf16.getBuffer(capacity);
    if (buffer == nullptr) throw std::bad_alloc();
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, capacity, &length, text.data(), capacity, &status);
    utf16.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (status == U_INVALID_CHAR_FOUND) return std::nullopt;
    Require(status);
    return utf16;
}

// `text` in the normal form of the normaliser `instance` gives.
icu::UnicodeString Normalised(const icu::UnicodeString& text,
                              const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normaliser = instance(status);
    Require(status);
    icu::UnicodeString normalised = normaliser->normalize(text, status);
    Require(status);
    return normalised;
}

icu::UnicodeString Nfc(const icu::UnicodeString& text) {
    return Normalised(text, &icu::Normalizer2::getNFCInstance);
}

std::vector<UChar32> CodePoints(const icu::UnicodeString& text) {
    std::vector<UChar32> chars(static_cast<std::size_t>(text.countChar32()));
    UErrorCode status = U_ZERO_ERROR;
    text.toUTF32(chars.data(), static_cast<std::int32_t>(chars.size()), status);
    Require(status);
    return chars;
}

// Characters that show nothing of their own or change how the text around them shows: controls,
// format characters (bidi overrides, zero widths, the soft hyphen), private use, lone surrogates,
// and characters Unicode has not assigned, which no font draws the same.
bool ShowsNothingOfItsOwn(UChar32 c) {
    switch (static_cast<UCharCategory>(u_charType(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
            return true;
        default:
            return false;
    }
}

bool Shows(UChar32 c) {
    return !ShowsNothingOfItsOwn(c) && !u_isUWhiteSpace(c);
}

// The joiners are taken between two characters that show; anywhere else they only hide.
bool JoinsWhatShows(const std::vector<UChar32>& chars, std::size_t at, std::size_t begin,
                    std::size_t end) {
    return IsJoiner(static_cast<char32_t>(chars[at])) && at > begin && at + 1 < end &&
           Shows(chars[at - 1]) && Shows(chars[at + 1]);
}

std::string ToUtf8(const UChar32* chars, std::size_t count) {
    std::string utf8;
    icu::UnicodeString::fromUTF32(chars, static_cast<std::int32_t>(count)).toUTF8String(utf8);
    return utf8;
}

// A text folded for comparison, by NFKC_Casefold: letter case, compatibility forms (a full-width
// "Ａｎａ", a ligature) and what shows nothing of its own (the joiners) tell no two names apart.
icu::UnicodeString Folded(const icu::UnicodeString& text) {
    return Normalised(text, &icu::Normalizer2::getNFKCCasefoldInstance);
}

}  // namespace

bool IsJoiner(char32_t c) {
    return c == 0x200C || c == 0x200D;
}

CheckedText CheckPlayerText(std::string_view typed, std::size_t longestChars) {
    // ICU counts in 32 bits; a text past that is far past any limit a game sets.
    if (typed.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return {TextVerdict::TooLong, {}};
    }
    const std::optional<icu::UnicodeString> utf16 = FromUtf8(typed);
    if (!utf16) return {TextVerdict::Hidden, {}};
    const std::vector<UChar32> chars = CodePoints(Nfc(*utf16));
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && u_isUWhiteSpace(chars[begin])) ++begin;
    while (end > begin && u_isUWhiteSpace(chars[end - 1])) --end;
    for (std::size_t i = begin; i < end; ++i) {
        if (ShowsNothingOfItsOwn(chars[i]) && !JoinsWhatShows(chars, i, begin, end)) {
            return {TextVerdict::Hidden, {}};
        }
    }
    if (begin == end) return {TextVerdict::Blank, {}};
    if (end - begin > longestChars) return {TextVerdict::TooLong, {}};
    return {TextVerdict::Taken, ToUtf8(chars.data() + begin, end - begin)};
}

bool SamePlayerName(std::string_view a, std::string_view b) {
    const std::optional<icu::UnicodeString> textA = FromUtf8(a);
    const std::optional<icu::UnicodeString> textB = FromUtf8(b);
    // Bytes that are no text stand only for themselves.
    if (!textA || !textB) return a == b;
    return Folded(*textA) == Folded(*textB);
}

std::string Isolated(std::string_view text) {
    return "\u2068" + std::string(text) + "\u2069";
}

}  // namespace zt
