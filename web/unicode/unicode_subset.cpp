// The web build's small stand-in for the ICU calls the name rule makes, on tables generated from
// Debian's unicode-data, so the browser needs no ICU of its own.
#include <algorithm>
#include <cstddef>
#include <string>

#include "unicode/normalizer2.h"
#include "unicode/uchar.h"
#include "unicode/unistr.h"
#include "unicode/ustring.h"
#include "unicode/utypes.h"

namespace zt_unicode_tables {

// Converts text between UTF-8, UTF-16 and code points, looks up character properties, folds case
// and normalizes, using binary searches of generated tables. UnicodeString stores UTF-16 units;
// folding and normalizing expand them to code points, work on those and convert back. Normalizer2
// first applies the NFKC_Casefold mappings if asked, then decomposes, orders the marks and
// recomposes. Each searched table must stay sorted by the key its lookup compares, or entries are
// silently missed.
struct CategoryRun {
    // Both ends are inclusive, as RunHolding tests c <= last.
    char32_t first, last;
    std::int8_t category;
};
struct CodeRange {
    char32_t first, last;
};
struct CombiningClass {
    char32_t first, last;
    std::uint8_t combiningClass;
};
struct PoolSlice {
    // An offset into kPool and a count, both in code points rather than bytes.
    std::uint32_t start;
    std::uint32_t length;
};
struct Mapping {
    char32_t from;
    PoolSlice to;
};
struct Composition {
    char32_t first, second, composite;
};

}  // namespace zt_unicode_tables

#include "unicode_tables.inc"

namespace {

using namespace zt_unicode_tables;

// The run of a sorted table of ranges holding `c`, or nullptr.
template <typename Run, std::size_t N>
const Run* RunHolding(const Run (&runs)[N], char32_t c) {
    // Finds the first run starting after c, so only the run before it can hold c. With runs 10-20
    // and 30-40, 25 lands on the second, steps back to the first and fails because 25 > 20. The
    // runs must not overlap.
    const Run* run = std::upper_bound(std::begin(runs), std::end(runs), c,
                                      [](char32_t code, const Run& r) { return code < r.first; });
    // Here c lies before the first run, and stepping back would leave the array.
    if (run == std::begin(runs)) return nullptr;
    --run;
    return c <= run->last ? run : nullptr;
}

// Returns nullptr when the table has no entry for c, which callers take to mean that c stands for
// itself.
template <std::size_t N>
const Mapping* MappingOf(const Mapping (&mappings)[N], char32_t c) {
    const Mapping* found =
        std::lower_bound(std::begin(mappings), std::end(mappings), c,
                         [](const Mapping& m, char32_t code) { return m.from < code; });
    return found != std::end(mappings) && found->from == c ? found : nullptr;
}

void AppendSlice(std::u32string& out, PoolSlice slice) {
    out.append(kPool + slice.start, slice.length);
}

// The Hangul syllables, decomposed and composed by arithmetic rather than by table.
constexpr char32_t kSyllableBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161,
                   kTrailBase = 0x11A7;
// The syllable count is 19 * 21 * 28. The 28 trails include "no trail" as index 0, so the first
// real trail is kTrailBase + 1.
constexpr char32_t kVowelCount = 21, kTrailCount = 28, kSyllableCount = 11172;
constexpr char32_t kLeadCount = 19;

int CombiningClassOf(char32_t c) {
    const CombiningClass* run = RunHolding(kCombining, c);
    return run == nullptr ? 0 : run->combiningClass;
}

// A table mapping is appended as it stands and not decomposed again, so kDecompositions has to
// hold full decompositions.
void AppendDecomposed(std::u32string& out, char32_t c) {
    if (c >= kSyllableBase && c < kSyllableBase + kSyllableCount) {
        // For U+D55C the index is 10588: 10588 / 588 gives lead 18, the remainder 4 gives vowel 0,
        // and 10588 % 28 gives trail 4, so the result is U+1112, U+1161, U+11AB.
        const char32_t index = c - kSyllableBase;
        out += kLeadBase + index / (kVowelCount * kTrailCount);
        out += kVowelBase + (index % (kVowelCount * kTrailCount)) / kTrailCount;
        if (index % kTrailCount != 0) out += kTrailBase + index % kTrailCount;
        return;
    }
    if (const Mapping* mapping = MappingOf(kDecompositions, c))
        return AppendSlice(out, mapping->to);
    out += c;
}

// Marks in canonical order: each run of non-starters sorted, stably, by combining class.
void OrderMarks(std::u32string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Class 0 marks a starter, which never moves and which marks never cross.
        if (CombiningClassOf(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && CombiningClassOf(text[end]) != 0) ++end;
        // Stability matters because the order of marks of equal class carries meaning: classes
        // 230, 220, 230 become 220, 230, 230 with the two 230s in their old order.
        std::stable_sort(
            text.begin() + static_cast<std::ptrdiff_t>(i),
            text.begin() + static_cast<std::ptrdiff_t>(end),
            [](char32_t a, char32_t b) { return CombiningClassOf(a) < CombiningClassOf(b); });
        i = end;
    }
}

std::u32string Nfd(const std::u32string& points) {
    std::u32string decomposed;
    for (const char32_t c : points) AppendDecomposed(decomposed, c);
    // Ordering waits for the whole text, since a mark split off one character may have to trade
    // places with the next: U+00E9 U+0323 gives e, U+0301 (230), U+0323 (220), and the last two
    // swap.
    OrderMarks(decomposed);
    return decomposed;
}

// Each character replaced by its NFKC_Casefold mapping: removed, or another text, or itself.
std::u32string FoldedForNfkc(const std::u32string& points) {
    std::u32string folded;
    for (const char32_t c : points) {
        if (RunHolding(kNfkcCasefoldRemoved, c) != nullptr) continue;
        if (const Mapping* mapping = MappingOf(kNfkcCasefold, c)) {
            AppendSlice(folded, mapping->to);
        } else {
            folded += c;
        }
    }
    return folded;
}

// The primary composite of `first` and `second`, or 0.
char32_t Composite(char32_t first, char32_t second) {
    // Lead and vowel make a syllable without a trail: U+1112 and U+1161 give 0xAC00 + (18 * 21 +
    // 0) * 28 = U+D558.
    if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return kSyllableBase +
               ((first - kLeadBase) * kVowelCount + (second - kVowelBase)) * kTrailCount;
    }
    // Only a syllable without a trail, at a multiple of 28, can take one. The comparison with
    // kTrailBase is strict because that value means no trail: U+D558 and U+11AB give U+D55C.
    if (first >= kSyllableBase && first < kSyllableBase + kSyllableCount &&
        (first - kSyllableBase) % kTrailCount == 0 && second > kTrailBase &&
        second < kTrailBase + kTrailCount) {
        return first + (second - kTrailBase);
    }
    // The table is ordered by first, then second; the 0 is a filler that the comparison ignores.
    const Composition* found = std::lower_bound(
        std::begin(kCompositions), std::end(kCompositions), Composition{first, second, 0},
        [](const Composition& a, const Composition& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    // For an absent pair lower_bound stops at the next greater one, so both halves are checked
    // again.
    if (found == std::end(kCompositions) || found->first != first || found->second != second) {
        return 0;
    }
    return found->composite;
}

// Joins each character to the last starter before it when nothing between blocks it.
std::u32string Composed(const std::u32string& decomposed) {
    std::u32string out;
    constexpr std::size_t kNoStarter = std::u32string::npos;
    std::size_t starter = kNoStarter;
    // Class of the last mark kept after the starter; it counts only while nothingBetween is false.
    int lastClass = 0;
    bool nothingBetween = true;
    for (const char32_t c : decomposed) {
        const int combiningClass = CombiningClassOf(c);
        // A kept mark blocks later characters of equal or lower class. After a kept mark of class
        // 220, one of class 230 may still join the starter, but another 220 or a new starter may
        // not.
        if (starter != kNoStarter &&
            (nothingBetween || (lastClass != 0 && lastClass < combiningClass))) {
            if (const char32_t composite = Composite(out[starter], c)) {
                out[starter] = composite;
                // A joined character is not appended and leaves the blocking state alone, so it
                // cannot block what follows.
                continue;
            }
        }
        if (combiningClass == 0) {
            // Taken before c is appended below, so this is the index c is about to get.
            starter = out.size();
            nothingBetween = true;
        } else {
            lastClass = combiningClass;
            nothingBetween = false;
        }
        out += c;
    }
    return out;
}

// A surrogate without its partner is kept as a code point of its own value, so UnitsOf restores it
// unchanged.
std::u32string CodePointsOf(const std::u16string& units) {
    std::u32string points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            points +=
                0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00);
            ++i;
        } else {
            points += unit;
        }
    }
    return points;
}

// The reverse of the pairing in CodePointsOf: U+1F600 less 0x10000 is 0xF600, whose upper bits
// 0x3D give D83D and lower ten bits 0x200 give DE00. The halves stay in the surrogate ranges only
// for c up to 0x10FFFF.
void AppendUnits(std::u16string& units, char32_t c) {
    if (c < 0x10000) {
        units += static_cast<char16_t>(c);
        return;
    }
    units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

std::u16string UnitsOf(const std::u32string& points) {
    std::u16string units;
    for (const char32_t c : points) AppendUnits(units, c);
    return units;
}

// Appends one to four bytes, six bits in each continuation byte: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// The character at `text[at]` and the bytes it takes, or 0 bytes when the UTF-8 there is
// ill-formed: the ranges of well-formed sequences of the Unicode standard's table 3-7.
std::pair<char32_t, std::size_t> DecodeUtf8(const unsigned char* text, std::size_t size,
                                            std::size_t at) {
    // The caller must ensure at < size; the length check below relies on it too, as size - at
    // would otherwise wrap.
    const unsigned char lead = text[at];
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    // These bounds apply to the second byte only; later bytes take the full 80 to BF.
    unsigned char low = 0x80, high = 0xBF;
    char32_t c = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        // After E0, a second byte below A0 would encode a value under 0x800 in three bytes; after
        // ED, one above 9F would reach the surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        // After F0, a second byte below 90 would encode a value under 0x10000; after F4, one above
        // 8F would pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 0};
    }
    if (size - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = text[at + i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, 0};
        c = (c << 6) | (next & 0x3Fu);
    }
    return {c, length};
}

}  // namespace

const char* u_errorName(UErrorCode status) {
    switch (status) {
        case U_ZERO_ERROR:
            return "U_ZERO_ERROR";
        case U_ILLEGAL_ARGUMENT_ERROR:
            return "U_ILLEGAL_ARGUMENT_ERROR";
        case U_INVALID_CHAR_FOUND:
            return "U_INVALID_CHAR_FOUND";
        case U_BUFFER_OVERFLOW_ERROR:
            return "U_BUFFER_OVERFLOW_ERROR";
    }
    return "U_ILLEGAL_ARGUMENT_ERROR";
}

std::int8_t u_charType(UChar32 c) {
    // Tested before the cast, which would turn a negative value into a huge code point.
    if (c < 0) return U_UNASSIGNED;
    const CategoryRun* run = RunHolding(kCategories, static_cast<char32_t>(c));
    return run == nullptr ? static_cast<std::int8_t>(U_UNASSIGNED) : run->category;
}

UBool u_isUWhiteSpace(UChar32 c) {
    return c >= 0 && RunHolding(kWhiteSpace, static_cast<char32_t>(c)) != nullptr;
}

char16_t* u_strFromUTF8(char16_t* dest, std::int32_t destCapacity, std::int32_t* pDestLength,
                        const char* src, std::int32_t srcLength, UErrorCode* pErrorCode) {
    // An earlier failure is left in place and nothing is done, so calls can be chained and checked
    // once.
    if (U_FAILURE(*pErrorCode)) return dest;
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    const auto size = static_cast<std::size_t>(srcLength);
    // Decoding goes here first, so dest stays untouched if the input is ill-formed or too long.
    std::u16string units;
    for (std::size_t at = 0; at < size;) {
        const auto [c, length] = DecodeUtf8(bytes, size, at);
        if (length == 0) {
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return dest;
        }
        AppendUnits(units, c);
        at += length;
    }
    // Set before the capacity check, so after an overflow the caller still learns the length
    // needed.
    if (pDestLength != nullptr) *pDestLength = static_cast<std::int32_t>(units.size());
    if (units.size() > static_cast<std::size_t>(destCapacity)) {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        return dest;
    }
    std::copy(units.begin(), units.end(), dest);
    return dest;
}

namespace icu {

char16_t* UnicodeString::getBuffer(std::int32_t minCapacity) {
    // The pointer holds only until units_ is next resized or replaced.
    units_.resize(static_cast<std::size_t>(std::max(minCapacity, std::int32_t{0})));
    return units_.data();
}

void UnicodeString::releaseBuffer(std::int32_t length) {
    // Drops the units beyond those actually written, which would otherwise count as text.
    units_.resize(static_cast<std::size_t>(std::max(length, std::int32_t{0})));
}

std::int32_t UnicodeString::countChar32() const {
    return static_cast<std::int32_t>(CodePointsOf(units_).size());
}

std::int32_t UnicodeString::toUTF32(UChar32* utf32, std::int32_t capacity,
                                    UErrorCode& status) const {
    const std::u32string points = CodePointsOf(units_);
    if (points.size() > static_cast<std::size_t>(capacity)) {
        status = U_BUFFER_OVERFLOW_ERROR;
    } else {
        std::transform(points.begin(), points.end(), utf32,
                       [](char32_t c) { return static_cast<UChar32>(c); });
    }
    // The full count is returned even on overflow, when nothing has been written.
    return static_cast<std::int32_t>(points.size());
}

UnicodeString UnicodeString::fromUTF32(const UChar32* utf32, std::int32_t length) {
    std::u16string units;
    for (std::int32_t i = 0; i < length; ++i) AppendUnits(units, static_cast<char32_t>(utf32[i]));
    return FromUnits(std::move(units));
}

// Appends to result without clearing it and returns the same string.
std::string& UnicodeString::toUTF8String(std::string& result) const {
    for (const char32_t c : CodePointsOf(units_)) AppendUtf8(result, c);
    return result;
}

UnicodeString& UnicodeString::foldCase(std::uint32_t) {
    std::u32string folded;
    for (const char32_t c : CodePointsOf(units_)) {
        if (const Mapping* mapping = MappingOf(kFoldings, c)) {
            // A mapping may be longer than its source, as U+00DF folds to "ss", so the text is
            // rebuilt rather than changed in place.
            AppendSlice(folded, mapping->to);
        } else {
            folded += c;
        }
    }
    units_ = UnitsOf(folded);
    return *this;
}

UnicodeString UnicodeString::FromUnits(std::u16string units) {
    UnicodeString text;
    text.units_ = std::move(units);
    return text;
}

const Normalizer2* Normalizer2::getNFCInstance(UErrorCode&) {
    // Built on the first call and shared from then on; callers must not delete it.
    static const Normalizer2 nfc(false);
    return &nfc;
}

const Normalizer2* Normalizer2::getNFKCCasefoldInstance(UErrorCode&) {
    static const Normalizer2 nfkcCasefold(true);
    return &nfkcCasefold;
}

UnicodeString Normalizer2::normalize(const UnicodeString& text, UErrorCode&) const {
    std::u32string points = CodePointsOf(text.Units());
    // Each character's NFKC_Casefold mapping is whole, its decomposition in it: the marks are put
    // in order only once every character is mapped, as ICU does.
    if (casefold_) points = FoldedForNfkc(points);
    // Composed needs the mark order Nfd leaves, because it judges blocking from the last kept mark
    // alone.
    return UnicodeString::FromUnits(UnitsOf(Composed(Nfd(points))));
}

}  // namespace icu
