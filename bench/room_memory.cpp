// zt_bench_rooms: the memory of a public server's open rooms. Opens N rooms (10,000 by default)
// in one directory, each with eight players seated and a story under way, and prints the
// process's growth in resident memory a room beside the room's floor: the bytes it must keep (its
// story's text and the players' names).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "loader/story_loader.h"
#include "party/room_directory.h"

namespace {

constexpr int kPlayersARoom = 8;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::cout << "usage: zt_bench_rooms STORY.ZTB [ROOMS]\n"
                     "Opens ROOMS rooms (10000) with 8 players and STORY under way in each, and\n"
                     "prints the resident memory a room beside the bytes a room must keep.\n";
        return argc < 2 ? 2 : 0;
    }
    const zt::StorySource story = zt::LoadStorySource(argv[1], "");
    if (!story.text) {
        std::cerr << "zt_bench_rooms: the story cannot be read\n";
        return 1;
    }
    const int rooms = argc > 2 ? std::atoi(argv[2]) : 10'000;
    zt::DirectoryLimits limits;
    limits.mostRooms = static_cast<std::size_t>(rooms);
    limits.roomsPerAddress = static_cast<std::size_t>(rooms);
    zt::RoomDirectory directory('A', limits);

    const long before = ResidentBytes();
    long kept = 0;
    for (int i = 0; i < rooms; ++i) {
        zt::Room& room = *directory.Open("192.0.2.1", {}).room;
        for (int p = 0; p < kPlayersARoom; ++p) {
            const std::string name = "Player " + std::to_string(p + 1);
            room.Join(name);
            kept += static_cast<long>(name.size());
        }
        room.Start(story);
        kept += static_cast<long>(story.text->story.size() + story.text->author.size());
    }
    const long grown = ResidentBytes() - before;
    std::printf("rooms %d, players a room %d\n", rooms, kPlayersARoom);
    std::printf("resident memory a room: %ld bytes (%.1f MiB in all)\n", grown / rooms,
                static_cast<double>(grown) / (1024.0 * 1024.0));
    std::printf("floor a room (story and names): %ld bytes\n", kept / rooms);
    std::printf("ratio: %.2f\n", static_cast<double>(grown) / static_cast<double>(kept));
    return 0;
}
