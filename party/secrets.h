// Random room codes and tokens from the system's cryptographic generator (getrandom), and the one
// comparison a token offered is checked with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zt {

// The symbols of a room code: capital letters and digits without the look-alikes 0, O, 1 and I,
// 32 of them, so each symbol carries 5 bits.
inline constexpr std::string_view kRoomCodeSymbols = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Six symbols: 30 bits, typed on a phone in a few seconds.
inline constexpr std::size_t kRoomCodeLength = 6;

// `length` random symbols of kRoomCodeSymbols.
std::string NewRoomCode(std::size_t length = kRoomCodeLength);
// `bytes` random bytes as lower-case hexadecimal, twice as many characters.
std::string NewToken(std::size_t bytes = 16);
// Whether `offered` is `secret`, compared in full whatever the first difference, so that the time
// taken tells a guesser nothing of how near they came.
bool SameSecret(std::string_view offered, std::string_view secret);

}  // namespace zt
