// The folder and file routines, each opening its files through OpenFile and closing them again.
#include "fileroutines/file_routines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/app_values.h"
#include "common/text.h"
#include "fileutil/file_errors.h"
#include "fileutil/file_opener.h"
#include "fileutil/scoped_file.h"

namespace zt {
namespace {

const std::string kGap = "\r\n\n";
// The name the default Windows folder is reported under.
const std::string kWindowsFolderShown = "C:\\WINDOWS";
// Every ordinary file of a folder, as the DOS pattern *.* lists them.
const std::string kAllFiles = "*";

// The folder named on the first line of `systemFile` that mentions WINDIR; "" when that line has
// no "=", when no line mentions it or when the file cannot be opened; nothing when a read fails.
std::optional<std::string> WindowsDirFromSystemFile(const std::string& systemFile) {
    int errorCode = 0;
    const ScopedFile file = OpenScopedFile(systemFile, "Read", 0, "", errorCode);
    if (errorCode != 0) return "";
    std::string folder;
    std::string line;
    for (;;) {
        const int readError = file.LineInput(line);
        if (readError == kErrorInputPastEnd) break;
        if (readError != 0) return std::nullopt;
        if (ToUpperAscii(line).find("WINDIR") == std::string::npos) continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            folder = TrimSpaces(std::string_view(line).substr(equals + 1));
        }
        break;
    }
    return folder;
}

std::size_t AsCount(int lineCount) {
    return lineCount > 0 ? static_cast<std::size_t>(lineCount) : 0;
}

void ReadLines(const std::string& name, int lineCount, std::vector<std::string>& lines,
               int& errorCode) {
    const ScopedFile file = OpenScopedFile(name, "Read", 0, "", errorCode);
    if (errorCode != 0) return;
    for (std::size_t i = 1; i <= AsCount(lineCount) && !file.AtEnd(); ++i) {
        if (lines.size() <= i) lines.resize(i + 1);
        errorCode = file.LineInput(lines[i]);
        if (errorCode != 0) break;
    }
}

void WriteLines(const std::string& name, int lineCount, const std::vector<std::string>& lines,
                int& errorCode) {
    ScopedFile file = OpenScopedFile(name, "Write", 0, "", errorCode);
    if (errorCode != 0) return;
    const std::size_t upperBound = lines.empty() ? 0 : lines.size() - 1;
    const std::size_t last = std::min(AsCount(lineCount), upperBound);
    for (std::size_t i = 1; i <= last && errorCode == 0; ++i) {
        errorCode = file.PrintLine(lines[i]);
    }
    // Buffered lines reach the disk at the close, so its failure counts as a write failure.
    const int closeError = file.Close();
    if (errorCode == 0) errorCode = closeError;
}

std::string ErrorText(int errorNumber) {
    if (errorNumber < kErrorFileCorrupted) return StandardErrorText(errorNumber);
    return errorNumber == kErrorFileCorrupted ? "File Corrupted" : "";
}

}  // namespace

std::string FindFileUpward(const std::string& name, const std::string& start) {
    std::string folder = WithTrailingSeparator(start);
    while (!FileExists(folder + name)) {
        folder.pop_back();
        const std::size_t ownNameStart = OwnNameStart(folder);
        if (ownNameStart == 0) return "";  // the root folder was the last one tried
        folder.erase(ownNameStart);
    }
    return folder;
}

std::string GetWindowsDir(const std::string& systemFile, const std::string& windowsFolder) {
#ifndef _WIN32
    // Here "c:\MSDOS.SYS" would be a file of that odd name in the current folder.
    if (systemFile == kSystemFile && windowsFolder == kWindowsFolder) return "";
#endif
    const std::optional<std::string> named = WindowsDirFromSystemFile(systemFile);
    if (!named) return "";
    std::string folder = *named;
    if (folder.empty() && FileExists(WithTrailingSeparator(windowsFolder) + kAllFiles)) {
        folder = windowsFolder == kWindowsFolder ? kWindowsFolderShown : windowsFolder;
    }
    // A Windows folder, so a Windows separator, whatever the separator of this platform.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

int RecordCount(const std::string& name, int recordLength) {
    // A record length below 1 counts nothing rather than dividing by zero.
    if (recordLength < 1 || !FileExists(name)) return 0;
    int errorCode = 0;
    const ScopedFile file = OpenScopedFile(name, "Read", recordLength, "", errorCode);
    if (errorCode != 0) return 0;
    std::int64_t bytes = 0;
    const int lengthError = file.Length(bytes);
    return lengthError == 0 ? static_cast<int>(bytes / recordLength) : 0;
}

void TextFileArray(const std::string& action, const std::string& name, int lineCount,
                   std::vector<std::string>& lines, int& errorCode) {
    const std::string upperAction = ToUpperAscii(action);
    if (upperAction == "READ") {
        ReadLines(name, lineCount, lines, errorCode);
    } else if (upperAction == "WRITE") {
        WriteLines(name, lineCount, lines, errorCode);
    }
}

void ShowErrorMessage(const std::string& subject, const std::string& operation, int errorNumber,
                      const std::string& heading, const std::string& footer,
                      MessageBoxService& messages) {
    messages.Show(heading + kGap + subject + " " + operation + " error." + kGap +
                      "ERROR = " + ErrorText(errorNumber) + kGap + footer,
                  MakerTitle, MessageStyle::Stop);
}

}  // namespace zt
