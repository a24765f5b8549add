// The players of one game and whose turn each request is: dealt round and round, from a first
// player; a repeat asks nobody, since it is no request.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zt {

class Turns {
  public:
    // `players` in the order they take turns (at least one); `first` takes request 1.
    explicit Turns(std::vector<std::string> players, std::size_t first = 0);

    const std::vector<std::string>& Players() const { return players_; }
    std::size_t First() const { return first_; }
    // Which player (an index into Players()) answers request `number`, from 1.
    std::size_t PlayerFor(int number) const;
    const std::string& NameFor(int number) const { return players_[PlayerFor(number)]; }
    // The same players for a new game of the same story, the next player starting.
    Turns NextGame() const;
    // The players who answer at least one of requests 1 to `requests`, in the players' order:
    // the ones a story's credits name.
    std::vector<std::string> PlayersAnswering(std::size_t requests) const;

  private:
    std::vector<std::string> players_;
    std::size_t first_;
};

// "Ana", "Ana and Ben", "Ana, Ben and Cy": the players named as a sentence names them.
std::string NamesInASentence(const std::vector<std::string>& names);

}  // namespace zt
