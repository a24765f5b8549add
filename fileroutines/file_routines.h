// The folder and file routines beside the file opener: an upward file search, the Windows folder,
// record counts, text files as arrays of lines and the standard error box.
#pragma once

#include <string>
#include <vector>

#include "fileutil/folders.h"
#include "interfaces/message_box.h"

namespace zt {

// The first of `start` and the folders above it, up to the root, in which an ordinary file
// matches `name` (* and ? allowed), ending in a folder separator; "" when there is none.
std::string FindFileUpward(const std::string& name, const std::string& start = GetAppDir());

// Where the Windows folder is looked up on a Windows machine.
inline constexpr const char* kSystemFile = "c:\\MSDOS.SYS";
inline constexpr const char* kWindowsFolder = "c:\\WINDOWS";

// The Windows folder, ending in a backslash: the text after "=" on the first line of `systemFile`
// that mentions WINDIR, else `windowsFolder` when it holds an ordinary file; "" when neither names
// it, and "" after a failure to read `systemFile` once it is open. Elsewhere than on Windows the
// default locations mean nothing: "" at once.
std::string GetWindowsDir(const std::string& systemFile = kSystemFile,
                          const std::string& windowsFolder = kWindowsFolder);

// The number of whole records of `recordLength` bytes in the file `name`; 0 when it cannot be
// opened. Callers keep the count within 32767.
int RecordCount(const std::string& name, int recordLength);

// `action` "READ" (any case) reads up to `lineCount` lines of `name` into lines[1] onwards, growing
// `lines` to the last line read; "WRITE" writes lines[1] to lines[lineCount], each with CR LF,
// stopping at the end of `lines`. Element 0 is unused. `errorCode` receives OpenFile's number, or
// the first failure to read or write; any other action touches nothing.
void TextFileArray(const std::string& action, const std::string& name, int lineCount,
                   std::vector<std::string>& lines, int& errorCode);

// Shows the standard stop box: `heading`, "`subject` `operation` error.", "ERROR = " with the
// error's text, and `footer`, a blank line between each.
void ShowErrorMessage(const std::string& subject, const std::string& operation, int errorNumber,
                      const std::string& heading, const std::string& footer,
                      MessageBoxService& messages);

}  // namespace zt
