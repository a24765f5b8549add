// The scripting interface: JSON commands in, one JSON event per line out.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zt {

// Plays the story at `path`, one JSON command per input line, blank lines passed over; returns 0
// at the end of the input, 1 after the event of a story file that cannot be read, and 2 after
// refusing a malformed line or one longer than DriverLines::kLongestLineBytes (with a message on
// `errors`). With `players`, the requests are dealt to them in turn and each prompt and answer
// names its player.
int RunJsonStory(const std::string& path, std::istream& in, std::ostream& out, std::ostream& errors,
                 const std::vector<std::string>& players = {});

// The version event that --json --version prints:
// {"event":"version","program":"zanytales-cli","protocol":4,"version":"1.1"}.
void PrintJsonVersion(std::ostream& out);

// Builds the catalogue of `folders` and prints a list event for each story, with its path, or the
// message and marked placeholder line of an empty list. Folders the user `named` must be there and
// readable: one that is not is an error event, and the result is 1.
int RunJsonList(const std::vector<std::string>& folders, bool named, std::ostream& out);

}  // namespace zt
