// OpenFile and its two predicates, over the program's file table.
#include "fileutil/file_opener.h"

#include <fnmatch.h>

#include <filesystem>
#include <optional>

#include "common/text.h"
#include "fileutil/file_errors.h"
#include "fileutil/file_table.h"
#include "fileutil/folders.h"
#include "language/translate.h"

namespace zt {
namespace {

// Opens files by a mode keyword and answers whether a name is acceptable or already taken.
// OpenFile runs its checks in a fixed order: the name, the keyword, the player's consent to a
// replacement, then a free number in the shared file table. The first one to fail sets the error
// code and ends the call, so nothing is opened or emptied before all have passed. The keyword is
// compared in upper case, which callers must supply to the lookup.
std::optional<FileAccess> AccessForMode(const std::string& upperMode) {
    if (upperMode == "REPLACEFILE" || upperMode == "WRITE" || upperMode == "OUTPUT") {
        return FileAccess::Output;
    }
    if (upperMode == "READFILE" || upperMode == "READ" || upperMode == "INPUT") {
        return FileAccess::Input;
    }
    if (upperMode == "APPEND") return FileAccess::Append;
    if (upperMode == "RANDOM") return FileAccess::Random;
    if (upperMode == "BINARY") return FileAccess::Binary;
    return std::nullopt;
}

bool AsksBeforeReplacing(const std::string& mode, const std::string& confirm) {
    return ToUpperAscii(confirm) == "CONFIRM" &&
           AccessForMode(ToUpperAscii(mode)) == FileAccess::Output;
}

// Only * and ? are wildcards in a file name: a bracket or a backslash there is a plain character.
// Returns the fnmatch pattern (to be used with FNM_NOESCAPE) that says so.
std::string WildcardPattern(const std::string& name) {
    std::string pattern;
    for (const char c : name) {
        // "[[]" is a set holding just '[', so "a[1]*" becomes "a[[]1]*" and matches "a[1].txt"; a
        // ']' with no open set before it is already plain.
        if (c == '[') {
            pattern += "[[]";
        } else {
            pattern += c;
        }
    }
    return pattern;
}

bool IsOrdinaryFile(const std::filesystem::path& path) {
    // The error_code overload makes a missing or unreachable path count as false instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

void OpenFile(const std::string& name, const std::string& mode, int& fileNumber, int recordLength,
              const std::string& confirm, int& errorCode, MessageBoxService* asker) {
    errorCode = 0;
    if (!IsValidFileName(name)) {
        errorCode = kErrorBadFileName;
        return;
    }
    const std::optional<FileAccess> access = AccessForMode(ToUpperAscii(mode));
    if (!access) {
        errorCode = kErrorBadFileMode;
        return;
    }
    // This must come before the table's Open, which empties an existing file as it opens it for
    // output.
    if (AsksBeforeReplacing(mode, confirm) && FileExists(name) && !MayReplace(name, asker)) {
        errorCode = -1;
        return;
    }
    int error = 0;
    const int number = Files().FreeFile(error);
    if (error != 0) {
        errorCode = error;
        return;
    }
    // Set before the open, so it holds a number even when the open fails; callers must go by
    // errorCode.
    fileNumber = number;
    errorCode = Files().Open(number, name, *access, recordLength);
}

bool MayReplace(const std::string& name, MessageBoxService* asker) {
    return asker != nullptr &&
           asker->Show(Fill(Tr("Replace contents of {file}?"), {{"file", name}}),
                       Tr("Replace File?"), MessageStyle::Question) != MessageAnswer::No;
}

bool IsValidFileName(const std::string& name) {
    if (name.empty()) return false;
    // Folders are not tested: "my games/a.txt" passes, "my game.txt" does not.
    const std::string ownName = name.substr(OwnNameStart(name));
    return ownName.find_first_of(kRefusedNameCharacters) == std::string::npos;
}

bool FileExists(const std::string& name) {
    const std::size_t start = OwnNameStart(name);
    const std::string pattern = name.substr(start);
    // Names from OpenFile always take this short way, as IsValidFileName has refused both
    // wildcards.
    if (pattern.find_first_of("*?") == std::string::npos) {
        return !pattern.empty() && IsOrdinaryFile(name);
    }
    // As with the shell's wildcards, a pattern does not match hidden files.
    const std::filesystem::path folder = start == 0 ? "." : name.substr(0, start);
    std::error_code error;
    const std::string wildcards = WildcardPattern(pattern);
    // A folder that cannot be read sets the error and ends the search, giving false.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (entry.front() != '.' &&
            ::fnmatch(wildcards.c_str(), entry.c_str(), FNM_NOESCAPE) == 0 &&
            IsOrdinaryFile(it->path())) {
            return true;
        }
    }
    return false;
}

}  // namespace zt
