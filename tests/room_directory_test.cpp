// The public server's rooms on a clock of their own: codes that route back to their process, the
// limits on opening, rooms kept apart, idle rooms closed in order, and a stopping process.
#include "party/room_directory.h"

#include <gtest/gtest.h>

#include <set>

#include "party/secrets.h"

namespace zt {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using Clock = RoomDirectory::Clock;

// The two counts vary from test to test, while the idle time stays at 30 minutes. The times in the
// tests below, such as the jump of 31 minutes, are worked out from it.
DirectoryLimits Limits(std::size_t most, std::size_t perAddress) {
    DirectoryLimits limits;
    limits.mostRooms = most;
    limits.roomsPerAddress = perAddress;
    limits.roomIdle = minutes(30);
    return limits;
}

TEST(RoomDirectory, CodesStartWithTheRouteSymbolAndAreFoundAsTyped) {
    RoomDirectory rooms('K', Limits(100, 100));
    std::set<std::string> codes;
    for (int i = 0; i < 50; ++i) {
        const Room* room = rooms.Open("10.0.0." + std::to_string(i), Clock::time_point{}).room;
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(room->Code().size(), kPublicRoomCodeLength);
        EXPECT_EQ(room->Code().front(), 'K');
        EXPECT_EQ(room->Code().find_first_not_of(kRoomCodeSymbols), std::string::npos);
        codes.insert(room->Code());
    }
    // A set drops duplicates, so a size of 50 means that no two rooms were given the same code.
    EXPECT_EQ(codes.size(), 50u);
    const std::string code = *codes.begin();
    std::string typed = GroupedCode(code);
    // Grouping adds two characters. The code is then typed with them and in lower case, and must
    // still lead to the same room.
    ASSERT_EQ(typed.size(), code.size() + 2) << typed;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(rooms.Find(typed), nullptr) << typed;
    EXPECT_EQ(rooms.Find(typed)->Code(), code);
    EXPECT_EQ(rooms.Find(code.substr(1)), nullptr) << "a code without its route symbol";
    EXPECT_THROW(RoomDirectory('0'), std::invalid_argument) << "0 is not a code symbol";
}

TEST(RoomDirectory, EachLimitRefusesWhileTheOpenRoomsPlayOn) {
    // Four rooms in all, two for an address. The third "a" is refused with two of four places
    // taken, so by its address; "b" and "c" fill the server, and "d", which has no room yet, meets
    // the total.
    RoomDirectory rooms('A', Limits(4, 2));
    const Clock::time_point now{};
    Room* first = rooms.Open("a", now).room;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Join("Ana").refusal, SeatRefusal::None);
    ASSERT_NE(rooms.Open("a", now).room, nullptr);
    EXPECT_EQ(rooms.Open("a", now).refusal, OpenRefusal::TooManyFromAddress);
    ASSERT_NE(rooms.Open("b", now).room, nullptr);
    ASSERT_NE(rooms.Open("c", now).room, nullptr);
    EXPECT_EQ(rooms.Open("d", now).refusal, OpenRefusal::ServerFull);
    EXPECT_EQ(rooms.Count(), 4u);
    EXPECT_EQ(rooms.Find(first->Code()), first) << "the refusals closed nothing";
    EXPECT_EQ(first->Players().size(), 1u);

    // The code is copied before the room is closed, because the lookup afterwards must not read it
    // from the closed room.
    const std::string firstCode = first->Code();
    rooms.Close(*first);
    EXPECT_EQ(rooms.Find(firstCode), nullptr);
    EXPECT_EQ(rooms.OpenedBy("a"), 1u);
    EXPECT_NE(rooms.Open("a", now).room, nullptr)
        << "a closed room frees its place and its address's";

    rooms.StopOpening();
    // All rooms were opened at `now` and are idle for more than 30 minutes by then, so places are
    // free again and the refusal must come from the stop.
    rooms.CloseIdle(now + minutes(31));
    EXPECT_EQ(rooms.Open("e", now).refusal, OpenRefusal::Draining);
}

TEST(RoomDirectory, RoomsAreApart) {
    RoomDirectory rooms('B', Limits(10, 10));
    Room* one = rooms.Open("a", Clock::time_point{}).room;
    Room* two = rooms.Open("a", Clock::time_point{}).room;
    ASSERT_NE(one, two);
    ASSERT_EQ(one->Join("Ana").refusal, SeatRefusal::None);
    ASSERT_EQ(two->Join("Ana").refusal, SeatRefusal::None) << "a name is a room's own";
    ASSERT_EQ(two->Join("Ben").refusal, SeatRefusal::None);
    EXPECT_EQ(one->Players().size(), 1u);
    EXPECT_EQ(two->Players().size(), 2u);
    EXPECT_EQ(one->Rejoin(two->TokenOf(two->Players().front().id)), kNobody)
        << "a seat's token opens only its own room";
}

// Left alone, the rooms fall due at 30, 35 and 40 minutes. The touch at 20 moves the middle one to
// 50, behind the room opened after it.
TEST(RoomDirectory, IdleRoomsCloseInOrderAndPlayKeepsARoomOpen) {
    RoomDirectory rooms('C', Limits(10, 10));
    const Clock::time_point start{};
    const std::string quiet = rooms.Open("a", start).room->Code();
    Room* played = rooms.Open("b", start + minutes(5)).room;
    const std::string later = rooms.Open("c", start + minutes(10)).room->Code();
    const std::string playedCode = played->Code();
    ASSERT_EQ(rooms.NextIdleClose(), start + minutes(30));

    EXPECT_TRUE(rooms.CloseIdle(start + minutes(30) - seconds(1)).empty());
    rooms.Touch(*played, start + minutes(20));
    EXPECT_EQ(rooms.CloseIdle(start + minutes(30)), std::vector<std::string>{quiet});
    EXPECT_EQ(rooms.NextIdleClose(), start + minutes(40)) << "the later room falls due next";
    EXPECT_EQ(rooms.CloseIdle(start + minutes(45)), std::vector<std::string>{later});
    EXPECT_NE(rooms.Find(playedCode), nullptr);
    // A room closes at exactly its due time: last touched at 20, it goes at 50.
    EXPECT_EQ(rooms.CloseIdle(start + minutes(50)), std::vector<std::string>{playedCode});
    EXPECT_EQ(rooms.Count(), 0u);
    EXPECT_EQ(rooms.NextIdleClose(), std::nullopt);
    EXPECT_EQ(rooms.OpenedBy("a"), 0u);
}

}  // namespace
}  // namespace zt
