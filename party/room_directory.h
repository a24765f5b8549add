// The rooms of a public server: any number of independent rooms in one process, each found by its
// long code, opened within a limit per address and in all, and closed after a time without play.
// Driven by plain calls with the time passed in; no network, no toolkit.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "party/room.h"

namespace zt {

// A public room's code: this process's route symbol, then eleven random symbols (55 bits), shown
// in groups of four.
inline constexpr std::size_t kPublicRoomCodeLength = 12;

struct DirectoryLimits {
    std::size_t mostRooms = 10'000;          // in the whole process
    std::size_t roomsPerAddress = 3;         // open at once from one address
    std::chrono::seconds roomIdle{30 * 60};  // a room with no play this long is closed
};

enum class OpenRefusal {
    None,
    TooManyFromAddress,  // this address has its rooms open already
    ServerFull,          // the process holds its most rooms
    Draining,            // the process is stopping and takes no new rooms
};

class RoomDirectory {
  public:
    using Clock = std::chrono::steady_clock;

    // Every code this directory makes begins with `routeSymbol`, one of kRoomCodeSymbols, so that
    // a proxy in front of several processes can send each room's phones to the one that holds it.
    RoomDirectory(char routeSymbol, DirectoryLimits limits = {}, PartyLimits party = {});

    struct Opened {
        Room* room = nullptr;  // null when refused
        OpenRefusal refusal = OpenRefusal::None;
    };
    // A new room for a host at `address`, counted against that address until it closes.
    Opened Open(const std::string& address, Clock::time_point now);
    // The room of a code as typed (any case, spaces and dashes left out), or null.
    Room* Find(std::string_view typed);
    // The room was played in: its idle time starts again.
    void Touch(const Room& room, Clock::time_point now);
    // Closes the room and forgets it: its code finds nothing from now on.
    void Close(const Room& room);
    // Closes every room idle for the limit's time at `now`, and gives their codes.
    std::vector<std::string> CloseIdle(Clock::time_point now);
    // When the next room falls idle, if any room is open: when to call CloseIdle again.
    std::optional<Clock::time_point> NextIdleClose() const;
    // From now on no room is opened; the open ones play on.
    void StopOpening() { draining_ = true; }
    std::size_t Count() const { return rooms_.size(); }
    std::size_t OpenedBy(const std::string& address) const;
    char RouteSymbol() const { return routeSymbol_; }

  private:
    struct Entry {
        std::unique_ptr<Room> room;
        std::string address;
        Clock::time_point lastPlay;
    };
    using IdleOrder = std::set<std::pair<Clock::time_point, std::string>>;

    std::string NewCode() const;
    void Forget(std::unordered_map<std::string, Entry>::iterator found);

    char routeSymbol_;
    DirectoryLimits limits_;
    PartyLimits party_;
    bool draining_ = false;
    std::unordered_map<std::string, Entry> rooms_;
    std::map<std::string, std::size_t> perAddress_;
    IdleOrder idle_;  // (last play, code) of every room, the longest idle first
};

// A code as a person reads it: groups of four symbols joined by dashes.
std::string GroupedCode(std::string_view code);

}  // namespace zt
