// Round-robin turns over the seats still taken, and the players named.
#include "party/turns.h"

#include <algorithm>
#include <utility>

namespace zt {

// Deals numbered requests round the seats, passing over those whose player has left. A seat is an
// index into both players_ and left_, which grow together and never shrink, so it keeps meaning
// the same player. PlayerFor and First settle on a seat through TakenFrom, and NextGame builds on
// First. In this constructor left_ and first_ read players_, which is declared, and so filled,
// before them.
Turns::Turns(std::vector<std::string> players, std::size_t first)
    : players_(std::move(players)),
      left_(players_.size(), false),
      first_(players_.empty() ? 0 : static_cast<int>(first % players_.size())) {}

int Turns::Add(std::string name) {
    players_.push_back(std::move(name));
    left_.push_back(false);
    return Seats() - 1;
}

void Turns::Leave(int seat) {
    if (seat >= 0 && seat < Seats()) left_[static_cast<std::size_t>(seat)] = true;
}

// A seat out of range counts as left, so -1 is accepted here.
bool Turns::HasLeft(int seat) const {
    return seat < 0 || seat >= Seats() || left_[static_cast<std::size_t>(seat)];
}

int Turns::Present() const {
    return static_cast<int>(std::count(left_.begin(), left_.end(), false));
}

int Turns::TakenFrom(int seat) const {
    // One lap at most, so the search ends even when everyone has left.
    for (int step = 0; step < Seats(); ++step) {
        const int candidate = (seat + step) % Seats();
        if (!HasLeft(candidate)) return candidate;
    }
    return -1;
}

int Turns::PlayerFor(int number) const {
    if (Seats() == 0 || number < 1) return -1;
    // With three seats and first_ 2, request 5 lands on (2 + 1) % 3, seat 0, or on seat 1 if seat
    // 0 has left.
    return TakenFrom((first_ + (number - 1) % Seats()) % Seats());
}

const std::string& Turns::NameFor(int number) const {
    // Static, so that the reference returned outlives the call.
    static const std::string kNobody;
    const int seat = PlayerFor(number);
    return seat < 0 ? kNobody : players_[static_cast<std::size_t>(seat)];
}

int Turns::First() const {
    return Seats() == 0 ? -1 : TakenFrom(first_);
}

Turns Turns::NextGame() const {
    Turns next = *this;
    if (Seats() == 0) return next;
    const int current = First();
    // Counts from the seat that really began: if first_ is 1 but seat 1 has left, seat 2 began and
    // seat 3 is next.
    next.first_ = (current < 0 ? first_ + 1 : current + 1) % Seats();
    return next;
}

std::vector<std::string> Turns::PlayersAnswering(std::size_t requests) const {
    std::vector<bool> answers(players_.size(), false);
    // Requests past one full round only reach the same seats again.
    for (std::size_t number = 1; number <= requests && number <= players_.size(); ++number) {
        const int seat = PlayerFor(static_cast<int>(number));
        if (seat >= 0) answers[static_cast<std::size_t>(seat)] = true;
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
