// Every text a person reads passes through here: its English source looked up in the program's
// gettext catalogue for the language the locale asks for, or kept as it is in English.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Marks a text for the catalogue where it cannot be looked up yet, as in a table; Tr() it at use.
#define N_(english) english
// The same for a text with a context, looked up with TrC(context, english) at use.
#define NC_(context, english) english

namespace zt {

// The catalogue's name: po/zanytales.pot and each language's zanytales.mo.
inline constexpr const char* kTextDomain = "zanytales";

// From now on texts are looked up in the catalogue of the locale's language, as gettext picks it
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), found beside the program or where the package installs
// it. Until this is called, and in an English or C locale, every text stays its English source.
void SpeakTheLocalesLanguage();

// The catalogue folder in use: the program folder's locale/ in a build, else the package's.
std::string CatalogueFolder();

// `english` in the reader's language.
const char* Tr(const char* english);

// `english` in the reader's language, told apart from the same English in another `context`.
const char* TrC(const char* context, const char* english);

// The text for `count` things, in the plural form the reader's language uses for that count.
const char* TrN(const char* one, const char* many, unsigned long count);

// A placeholder of a text and what it stands for: "{title}" and the story's title.
struct Blank {
    std::string_view name;
    std::string_view value;
};

// `pattern` with each "{name}" replaced by its value. Values are put in as they are, never read
// as placeholders themselves; a translator may order the placeholders as the language needs.
std::string Fill(std::string_view pattern, std::span<const Blank> blanks);
inline std::string Fill(std::string_view pattern, std::initializer_list<Blank> blanks) {
    return Fill(pattern, std::span<const Blank>(blanks.begin(), blanks.size()));
}

// Whether the reader's language is written right to left: the interface is then mirrored.
bool InterfaceRightToLeft();

// The code of the catalogue's language in use, as its "Language" header names it ("de",
// "pt_BR"); "en" while the texts stay their English source.
std::string ReaderLanguage();

}  // namespace zt
