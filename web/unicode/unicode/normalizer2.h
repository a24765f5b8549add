// The web build's stand-in for ICU's Normalizer2: NFC and NFKC_Casefold.
#pragma once

#include "unicode/unistr.h"
#include "unicode/utypes.h"

namespace icu {

class Normalizer2 {
  public:
    static const Normalizer2* getNFCInstance(UErrorCode& status);
    static const Normalizer2* getNFKCCasefoldInstance(UErrorCode& status);
    UnicodeString normalize(const UnicodeString& text, UErrorCode& status) const;

  private:
    explicit Normalizer2(bool casefold) : casefold_(casefold) {}
    bool casefold_;  // NFKC_Casefold rather than NFC
};

}  // namespace icu
