// Dealing the requests to the players in turn.
#include "party/turns.h"

#include <utility>

namespace zt {

Turns::Turns(std::vector<std::string> players, std::size_t first)
    : players_(std::move(players)), first_(players_.empty() ? 0 : first % players_.size()) {}

std::size_t Turns::PlayerFor(int number) const {
    if (players_.empty() || number < 1) return 0;
    return (first_ + static_cast<std::size_t>(number - 1)) % players_.size();
}

Turns Turns::NextGame() const {
    return Turns(players_, first_ + 1);
}

std::vector<std::string> Turns::PlayersAnswering(std::size_t requests) const {
    std::vector<bool> answers(players_.size(), false);
    for (std::size_t number = 1; number <= requests && number <= players_.size(); ++number) {
        answers[PlayerFor(static_cast<int>(number))] = true;
    }
    std::vector<std::string> names;
    for (std::size_t player = 0; player < players_.size(); ++player) {
        if (answers[player]) names.push_back(players_[player]);
    }
    return names;
}

std::string NamesInASentence(const std::vector<std::string>& names) {
    std::string sentence;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) sentence += i + 1 == names.size() ? " and " : ", ";
        sentence += names[i];
    }
    return sentence;
}

}  // namespace zt
