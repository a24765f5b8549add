// The web build's stand-in for ICU's basic types: only what session/player_text.cpp uses.
#pragma once

#include <cstdint>

using UChar32 = std::int32_t;
using UBool = std::int8_t;

enum UErrorCode {
    U_ZERO_ERROR = 0,
    U_ILLEGAL_ARGUMENT_ERROR = 1,
    U_INVALID_CHAR_FOUND = 10,
    U_BUFFER_OVERFLOW_ERROR = 15,
};

constexpr bool U_SUCCESS(UErrorCode status) {
    return status <= U_ZERO_ERROR;
}
constexpr bool U_FAILURE(UErrorCode status) {
    return status > U_ZERO_ERROR;
}

const char* u_errorName(UErrorCode status);
