// The one routine through which the program opens files, with its name and existence tests.
#pragma once

#include <string>

#include "interfaces/message_box.h"

namespace zt {

// Opens `name` in the way the keyword `mode` selects (any letter case): "READ"/"READFILE"/"INPUT",
// "WRITE"/"REPLACEFILE"/"OUTPUT", "APPEND", "RANDOM", "BINARY". `errorCode` is 0 on success,
// -1 when the player refused to replace the file, 64 for a bad name, 54 for an unknown keyword,
// else the file layer's number. With `confirm` "CONFIRM" an existing file that a write mode would
// empty is first put to the player through `asker`; with no asker the replacement is refused.
void OpenFile(const std::string& name, const std::string& mode, int& fileNumber, int recordLength,
              const std::string& confirm, int& errorCode, MessageBoxService* asker = nullptr);

// Asks the player through `asker` whether the existing file `name` may be replaced; without an
// asker the answer is no.
bool MayReplace(const std::string& name, MessageBoxService* asker);

// The characters that no file's own name may hold, the space among them.
inline constexpr const char* kRefusedNameCharacters = "*[]+=|;<>?/ ";

// False for an empty name, or for a file's own name (after the last folder separator) holding a
// space or one of * [ ] + = | ; < > ? /.
bool IsValidFileName(const std::string& name);

// True when at least one ordinary file answers to `name`, whose own name may hold * and ?
// wildcards.
bool FileExists(const std::string& name);

}  // namespace zt
