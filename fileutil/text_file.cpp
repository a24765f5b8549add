// Reading and writing a whole text file through the file table.
#include "fileutil/text_file.h"

#include "fileutil/file_errors.h"
#include "fileutil/file_table.h"
#include "fileutil/scoped_file.h"

namespace zt {
namespace {

// Opens `path` on the next free number of the program's table, without the name test; the
// handle is open exactly when `error` is 0.
ScopedFile OpenUntested(const std::string& path, FileAccess access, int& error) {
    FileTable& files = Files();
    const int number = files.FreeFile(error);
    if (error == 0) error = files.Open(number, path, access, 0);
    return error == 0 ? ScopedFile(number) : ScopedFile();
}

}  // namespace

int ReadTextFile(const std::string& path, TextFileLines& text) {
    int error = 0;
    const ScopedFile file = OpenUntested(path, FileAccess::Input, error);
    if (error != 0) return error;
    // A FIFO would hold the reader up and a device such as /dev/zero never end.
    if (!file.IsRegular()) return kErrorPathFileAccess;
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
    int error = 0;
    ScopedFile file = OpenUntested(path, FileAccess::Output, error);
    if (error != 0) return error;
    for (const std::string& line : lines) {
        error = file.PrintLine(line);
        if (error != 0) break;
    }
    // Buffered lines reach the disk at the close, so its failure counts as a write failure.
    const int closeError = file.Close();
    return error != 0 ? error : closeError;
}

}  // namespace zt
