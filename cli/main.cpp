// zanytales-cli: plays the stories in a terminal, or drives the engine from JSON commands.
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/story_folders.h"
#include "cli/check_command.h"
#include "cli/json_player.h"
#include "cli/terminal_player.h"

namespace {

int Usage() {
    std::cerr << "usage: zanytales-cli                    play the stories of the story folders\n"
                 "       zanytales-cli STORY.ZTB          play one story file\n"
                 "       zanytales-cli --json STORY.ZTB   play one story from JSON commands\n"
                 "       zanytales-cli --json --list [FOLDER]\n"
                 "                                        list a folder's stories as JSON\n"
                 "       zanytales-cli --check [--json] PATH...\n"
                 "                                        check story files and folders\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return zt::RunTerminalCatalogue(zt::StoryFolders(), std::cin, std::cout);
    if (args[0] == "--check") {
        const bool json = args.size() > 1 && args[1] == "--json";
        const std::vector<std::string> paths(args.begin() + (json ? 2 : 1), args.end());
        return paths.empty() ? Usage() : zt::RunCheck(paths, json, std::cout, std::cerr);
    }
    if (args[0] != "--json") {
        return args.size() == 1 ? zt::RunTerminalStory(args[0], std::cin, std::cout) : Usage();
    }
    // The JSON player buffers its events itself and uses no C stdio on the standard streams.
    std::ios::sync_with_stdio(false);
    if (args.size() >= 2 && args[1] == "--list" && args.size() <= 3) {
        return zt::RunJsonList(args.size() == 3 ? std::vector{args[2]} : zt::StoryFolders(),
                               std::cout);
    }
    if (args.size() == 2) return zt::RunJsonStory(args[1], std::cin, std::cout, std::cerr);
    return Usage();
}
