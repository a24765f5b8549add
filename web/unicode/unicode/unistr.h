// The web build's stand-in for icu::UnicodeString: a UTF-16 text with the few calls the name rule
// makes.
#pragma once

#include <string>

#include "unicode/uchar.h"
#include "unicode/utypes.h"

namespace icu {

class UnicodeString {
  public:
    UnicodeString() = default;

    // A buffer of at least `minCapacity` units to write into, until releaseBuffer keeps `length`.
    char16_t* getBuffer(std::int32_t minCapacity);
    void releaseBuffer(std::int32_t length);

    std::int32_t countChar32() const;
    std::int32_t toUTF32(UChar32* utf32, std::int32_t capacity, UErrorCode& status) const;
    static UnicodeString fromUTF32(const UChar32* utf32, std::int32_t length);
    std::string& toUTF8String(std::string& result) const;
    // Full case folding (CaseFolding.txt's C and F).
    UnicodeString& foldCase(std::uint32_t options = U_FOLD_CASE_DEFAULT);

    bool operator==(const UnicodeString& other) const { return units_ == other.units_; }

    static UnicodeString FromUnits(std::u16string units);
    const std::u16string& Units() const { return units_; }

  private:
    std::u16string units_;
};

}  // namespace icu
