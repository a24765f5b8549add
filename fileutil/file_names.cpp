// Proposed file names: characters a name cannot hold replaced, cut to the file system's limit.
#include "fileutil/file_names.h"

#include <unistd.h>

#include <climits>

#include "common/text.h"
#include "fileutil/folders.h"
#include "language/translate.h"

namespace zt {
namespace {

// Turns a proposed title into a file name measured in bytes, and says when a path's own name is
// too long. FittedFileName drops the leading dots and spaces, then walks the rest character by
// character, replacing what cannot stay until the room left by the extension is used up.
// WhyNameIsRefused takes its limit from LongestNameIn and tests length alone, not characters.
constexpr char kStandIn = '-';

// Control characters make names that a terminal or a file dialog shows garbled, or not at all.
bool IsControl(std::string_view character) {
    // Unsigned, because where plain char is signed a lead byte of 0xC2 would be negative and never
    // match.
    const auto first = static_cast<unsigned char>(character.front());
    if (character.size() == 1) return first < 0x20 || first == 0x7F;
    // U+0080 to U+009F, the second block of control characters.
    return character.size() == 2 && first == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string_view TrimmedStart(std::string_view text) {
    const std::size_t start = text.find_first_not_of(". ");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

std::size_t LongestNameIn(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both on failure and for no fixed limit; either way NAME_MAX is used.
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::string FittedFileName(std::string_view stem, std::string_view extension, std::size_t limit,
                           std::string_view fallback) {
    const std::size_t room = limit > extension.size() ? limit - extension.size() : 0;
    std::string name;
    const std::string_view text = TrimmedStart(stem);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = ValidUtf8Length(text, pos);
        // Length 0 marks a byte that is not valid UTF-8; stepping over it alone gives each such
        // byte its own '-'.
        const std::string_view character = text.substr(pos, length == 0 ? 1 : length);
        pos += character.size();
        const bool replaced = length == 0 || character == "/" || IsControl(character);
        const std::size_t bytes = replaced ? 1 : character.size();
        // With limit 8 and ".txt" the room is 4 bytes: "abcé" stops after "abc", since the two
        // bytes of é would make 5.
        if (name.size() + bytes > room) break;
        if (replaced) {
            name += kStandIn;
        } else {
            name += character;
        }
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = fallback.substr(0, room);
    return name + std::string(extension);
}

std::string WhyNameIsRefused(const std::string& path) {
    const std::size_t nameStart = OwnNameStart(path);
    const std::size_t limit = LongestNameIn(nameStart == 0 ? "." : path.substr(0, nameStart));
    if (path.size() - nameStart <= limit) return "";
    return Fill(TrN("the name is longer than the file system allows ({count} byte)",
                    "the name is longer than the file system allows ({count} bytes)", limit),
                {{"count", std::to_string(limit)}});
}

}  // namespace zt
