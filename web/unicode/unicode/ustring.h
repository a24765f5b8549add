// The web build's stand-in for ICU's UTF-8 to UTF-16 conversion.
#pragma once

#include "unicode/utypes.h"

// Ill-formed UTF-8 (overlong forms, surrogates, values past U+10FFFF, cut sequences) sets
// U_INVALID_CHAR_FOUND, as ICU does.
char16_t* u_strFromUTF8(char16_t* dest, std::int32_t destCapacity, std::int32_t* pDestLength,
                        const char* src, std::int32_t srcLength, UErrorCode* pErrorCode);
