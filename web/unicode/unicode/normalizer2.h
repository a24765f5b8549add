// The web build's stand-in for ICU's Normalizer2: NFC alone.
#pragma once

#include "unicode/unistr.h"
#include "unicode/utypes.h"

namespace icu {

class Normalizer2 {
  public:
    static const Normalizer2* getNFCInstance(UErrorCode& status);
    UnicodeString normalize(const UnicodeString& text, UErrorCode& status) const;
};

}  // namespace icu
