// Whether this build carries AddressSanitizer, whose programs take more memory than they use: it
// keeps freed memory in quarantine, so a resident size says little of what a program holds.
#pragma once

namespace zt::testing {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_TESTS_UNDER_ASAN
#endif
#endif

#ifdef ZT_TESTS_UNDER_ASAN
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace zt::testing
