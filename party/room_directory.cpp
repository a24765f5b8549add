// Rooms kept by code, with an index of their last play so that closing the idle ones costs only
// the rooms closed, however many are open.
#include "party/room_directory.h"

#include <stdexcept>

#include "party/secrets.h"

namespace zt {

// Keeps the open rooms in three structures that must agree: a map by code that owns each room, a
// count per address, and a set ordered by last play. Open adds to all three, and Forget, reached
// through Close and CloseIdle, takes from all three. The idle set is searched by the exact time
// held in the room's entry, so the two change together.
RoomDirectory::RoomDirectory(char routeSymbol, DirectoryLimits limits, PartyLimits party)
    : routeSymbol_(routeSymbol), limits_(limits), party_(party) {
    if (kRoomCodeSymbols.find(routeSymbol) == std::string_view::npos) {
        throw std::invalid_argument("a route symbol is one of the room code's symbols");
    }
}

std::string RoomDirectory::NewCode() const {
    return routeSymbol_ + NewRoomCode(kPublicRoomCodeLength - 1);
}

RoomDirectory::Opened RoomDirectory::Open(const std::string& address, Clock::time_point now) {
    // Each refusal returns before anything is stored. When several apply, the first tested is the
    // one reported.
    if (draining_) return {nullptr, OpenRefusal::Draining};
    if (rooms_.size() >= limits_.mostRooms) return {nullptr, OpenRefusal::ServerFull};
    if (OpenedBy(address) >= limits_.roomsPerAddress) {
        return {nullptr, OpenRefusal::TooManyFromAddress};
    }
    std::string code = NewCode();
    // 55 random bits: a clash is all but impossible, and costs only another draw.
    while (rooms_.contains(code)) code = NewCode();
    auto room = std::make_unique<Room>(code, party_);
    // Taken before the move below empties `room`; the room itself stays where it is on the heap,
    // so the pointer holds until Forget erases the entry.
    Room* opened = room.get();
    rooms_.emplace(code, Entry{std::move(room), address, now});
    perAddress_[address] += 1;
    idle_.emplace(now, code);
    return {opened, OpenRefusal::None};
}

Room* RoomDirectory::Find(std::string_view typed) {
    const auto found = rooms_.find(TypedCode(typed));
    return found == rooms_.end() ? nullptr : found->second.room.get();
}

void RoomDirectory::Touch(const Room& room, Clock::time_point now) {
    const auto found = rooms_.find(room.Code());
    if (found == rooms_.end()) return;
    // The old time is part of the key, so the pair goes before lastPlay is overwritten.
    idle_.erase({found->second.lastPlay, room.Code()});
    found->second.lastPlay = now;
    idle_.emplace(now, room.Code());
}

// The map entry is erased last, because the steps before it still read its code, address and time.
void RoomDirectory::Forget(std::unordered_map<std::string, Entry>::iterator found) {
    idle_.erase({found->second.lastPlay, found->first});
    const auto owner = perAddress_.find(found->second.address);
    // A count that reaches zero is dropped, so only addresses with open rooms take up memory.
    if (owner != perAddress_.end() && --owner->second == 0) perAddress_.erase(owner);
    rooms_.erase(found);
}

void RoomDirectory::Close(const Room& room) {
    const auto found = rooms_.find(room.Code());
    if (found != rooms_.end()) Forget(found);
}

std::vector<std::string> RoomDirectory::CloseIdle(Clock::time_point now) {
    std::vector<std::string> closed;
    // The first pair is the longest idle, so the loop ends at the first room not yet due.
    while (!idle_.empty() && now - idle_.begin()->first >= limits_.roomIdle) {
        // A copy, since Forget erases the set element that holds this string.
        std::string code = idle_.begin()->second;
        Forget(rooms_.find(code));
        closed.push_back(std::move(code));
    }
    return closed;
}

std::optional<RoomDirectory::Clock::time_point> RoomDirectory::NextIdleClose() const {
    if (idle_.empty()) return std::nullopt;
    return idle_.begin()->first + limits_.roomIdle;
}

std::size_t RoomDirectory::OpenedBy(const std::string& address) const {
    const auto found = perAddress_.find(address);
    return found == perAddress_.end() ? 0 : found->second;
}

std::string GroupedCode(std::string_view code) {
    std::string grouped;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Twelve symbols get dashes before indexes 4 and 8 and none at the end: ABCDEFGHJKLM
        // becomes ABCD-EFGH-JKLM.
        if (i > 0 && i % 4 == 0) grouped += '-';
        grouped += code[i];
    }
    return grouped;
}

}  // namespace zt
