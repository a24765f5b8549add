// The web build's stand-in for ICU's character properties: the general category and White_Space.
#pragma once

#include "unicode/utypes.h"

// ICU's numbers, so a category means what it means to ICU.
enum UCharCategory {
    U_UNASSIGNED = 0,
    U_UPPERCASE_LETTER,
    U_LOWERCASE_LETTER,
    U_TITLECASE_LETTER,
    U_MODIFIER_LETTER,
    U_OTHER_LETTER,
    U_NON_SPACING_MARK,
    U_ENCLOSING_MARK,
    U_COMBINING_SPACING_MARK,
    U_DECIMAL_DIGIT_NUMBER,
    U_LETTER_NUMBER,
    U_OTHER_NUMBER,
    U_SPACE_SEPARATOR,
    U_LINE_SEPARATOR,
    U_PARAGRAPH_SEPARATOR,
    U_CONTROL_CHAR,
    U_FORMAT_CHAR,
    U_PRIVATE_USE_CHAR,
    U_SURROGATE,
    U_DASH_PUNCTUATION,
    U_START_PUNCTUATION,
    U_END_PUNCTUATION,
    U_CONNECTOR_PUNCTUATION,
    U_OTHER_PUNCTUATION,
    U_MATH_SYMBOL,
    U_CURRENCY_SYMBOL,
    U_MODIFIER_SYMBOL,
    U_OTHER_SYMBOL,
    U_INITIAL_PUNCTUATION,
    U_FINAL_PUNCTUATION,
};

constexpr std::uint32_t U_FOLD_CASE_DEFAULT = 0;

std::int8_t u_charType(UChar32 c);
UBool u_isUWhiteSpace(UChar32 c);
