// The catalogue lookups: glibc's gettext, switched on once a program asks for the locale's
// language, so that a driver reading English (the JSON player) never gets another.
#include "language/translate.h"

#include <libintl.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "fileutil/folders.h"

namespace zt {
namespace {

bool speaking = false;

}  // namespace

std::string CatalogueFolder() {
    const std::filesystem::path app = GetAppDir();
    std::error_code error;
    // A build keeps the catalogues in the program folder; the package keeps the programs in
    // lib/zanytales and the catalogues in share/locale, as Debian expects.
    if (std::filesystem::is_directory(app / "locale", error)) return (app / "locale").string();
    return (app / ".." / ".." / "share" / "locale").lexically_normal().string();
}

void SpeakTheLocalesLanguage() {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    bindtextdomain(kTextDomain, CatalogueFolder().c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    speaking = true;
}

const char* Tr(const char* english) {
    return speaking ? dgettext(kTextDomain, english) : english;
}

const char* TrC(const char* context, const char* english) {
    if (!speaking) return english;
    // gettext keeps a context before its text, an EOT character between them.
    std::string key = std::string(context) + '\004' + english;
    const char* found = dgettext(kTextDomain, key.c_str());
    return found == key.c_str() ? english : found;
}

const char* TrN(const char* one, const char* many, unsigned long count) {
    if (!speaking) return count == 1 ? one : many;
    return dngettext(kTextDomain, one, many, count);
}

std::string Fill(std::string_view pattern, std::span<const Blank> blanks) {
    std::string filled;
    filled.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = pattern.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const Blank* blank = nullptr;
        for (const Blank& candidate : blanks) {
            if (candidate.name == name) blank = &candidate;
        }
        filled.append(pattern.substr(at, open - at));
        if (blank == nullptr) {
            filled.append(pattern.substr(open, close + 1 - open));
        } else {
            filled.append(blank->value);
        }
        at = close + 1;
    }
    filled.append(pattern.substr(at));
    return filled;
}

std::string ReaderLanguage() {
    if (!speaking) return "en";
    // The empty text names the catalogue's header: "Field: value" lines, each ending in "\n".
    // Passed by name, so that the template's extraction does not take it for a text.
    static constexpr const char* kHeaderKey = "";
    const std::string header = std::string("\n") + dgettext(kTextDomain, kHeaderKey);
    constexpr std::string_view kField = "\nLanguage: ";
    const std::size_t start = header.find(kField);
    if (start == std::string::npos) return "en";
    const std::size_t from = start + kField.size();
    const std::string code = header.substr(from, header.find('\n', from) - from);
    return code.empty() ? "en" : code;
}

bool InterfaceRightToLeft() {
    // TRANSLATORS: "rtl" if your language is written right to left, else "ltr".
    return std::strcmp(TrC("text direction", "ltr"), "rtl") == 0;
}

}  // namespace zt
