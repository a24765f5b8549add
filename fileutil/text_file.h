// A whole text file read line by line, with a note of the lines that were not UTF-8, or written.
#pragma once

#include <string>
#include <vector>

namespace zt {

struct TextFileLines {
    std::vector<std::string> lines;     // decoded to UTF-8, line ends dropped
    std::vector<int> windows1252Lines;  // numbers (from 1) of the lines read as Windows-1252
};

// Reads every line of the file at `path` into `text`. The name is not tested, so that a story the
// list refuses by its name can still be read to say what else is wrong with it; anything but an
// ordinary file is refused. Returns 0 or the file layer's error number.
int ReadTextFile(const std::string& path, TextFileLines& text);

// Writes `lines` to the file at `path`, each followed by CR LF, replacing what it held. As with
// reading, the name is not tested. Returns 0 or the file layer's error number.
int WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace zt
