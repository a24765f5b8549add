// Writing a whole text file through the program's file table.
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
