// The players of one game and whose turn each request is: dealt round and round from a first
// player, a player who left passing their turns to the next, each new game beginning with the next
// player; a repeat asks nobody, since it is no request. No toolkit, no network.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/play_limits.h"

namespace zt {

class Turns {
  public:
    Turns() = default;
    // `players` in the order they take turns; `first` takes request 1.
    explicit Turns(std::vector<std::string> players, std::size_t first = 0);

    // Seats one more player at the end of the round; returns their seat, from 0.
    int Add(std::string name);
    // The player leaves for good: every later turn of theirs passes to the next seat still taken.
    void Leave(int seat);
    bool HasLeft(int seat) const;

    // Every player seated, those who left included: their words stay theirs.
    const std::vector<std::string>& Players() const { return players_; }
    int Seats() const { return static_cast<int>(players_.size()); }
    // Seats still taken.
    int Present() const;

    // The seat asked request `number` (from 1): the seat `number - 1` places after the first, or
    // the next one still taken when that player has left; -1 when no one is left.
    int PlayerFor(int number) const;
    // The name of that player; "" when no one is left.
    const std::string& NameFor(int number) const;
    // The seat that begins the game (the next one taken, when it has left); -1 when none is.
    int First() const;
    // The same players for a new game, the seat after the one that began this one starting.
    Turns NextGame() const;
    // The players who answer at least one of requests 1 to `requests`, in the players' order:
    // the ones a story's credits name.
    std::vector<std::string> PlayersAnswering(std::size_t requests) const;

  private:
    // `seat` itself when it is taken, else the next taken seat after it; -1 when none is.
    int TakenFrom(int seat) const;

    std::vector<std::string> players_;
    std::vector<bool> left_;
    int first_ = 0;
};

// "Ana", "Ana and Ben", "Ana, Ben and Cy": the players named as a sentence names them.
std::string NamesInASentence(const std::vector<std::string>& names);

}  // namespace zt
