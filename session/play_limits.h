// How many play and how much each may type: the one place these numbers are kept.
#pragma once

#include <cstddef>

namespace zt {

inline constexpr std::size_t kFewestPlayers = 2;  // players at one screen
inline constexpr std::size_t kMostPlayersAtOneScreen = 8;
inline constexpr int kMostPlayersInARoom = 12;            // phones at a party
inline constexpr std::size_t kLongestPlayerName = 24;     // in characters
inline constexpr std::size_t kLongestSharedAnswer = 200;  // in characters

}  // namespace zt
