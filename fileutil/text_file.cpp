// Reading and writing a whole text file through the file table.
#include "fileutil/text_file.h"

#include "fileutil/file_table.h"
#include "fileutil/scoped_file.h"

namespace zt {

int ReadTextFile(const std::string& path, TextFileLines& text) {
    FileTable& files = Files();
    int error = 0;
    const int number = files.FreeFile(error);
    if (error != 0) return error;
    error = files.Open(number, path, FileAccess::Input, 0);
    if (error != 0) return error;
    const ScopedFile file(number);
    std::string line;
    bool readAsWindows1252 = false;
    while (error == 0 && !file.AtEnd()) {
        error = file.LineInput(line, &readAsWindows1252);
        if (error != 0) break;
        text.lines.push_back(std::move(line));
        if (readAsWindows1252) text.windows1252Lines.push_back(static_cast<int>(text.lines.size()));
    }
    return error;
}

int WriteTextFile(const std::string& path, const std::vector<std::string>& lines) {
    FileTable& files = Files();
    int error = 0;
    const int number = files.FreeFile(error);
    if (error != 0) return error;
    error = files.Open(number, path, FileAccess::Output, 0);
    if (error != 0) return error;
    ScopedFile file(number);
    for (const std::string& line : lines) {
        error = file.PrintLine(line);
        if (error != 0) break;
    }
    // Buffered lines reach the disk at the close, so its failure counts as a write failure.
    const int closeError = file.Close();
    return error != 0 ? error : closeError;
}

}  // namespace zt
