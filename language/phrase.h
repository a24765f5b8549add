// A sentence still in its English source, with what fills its blanks: what the session and the
// party say to a page, which shows it in its own reader's language, while Say() shows it in the
// language of the program that holds it.
#pragma once

#include <string>
#include <vector>

namespace zt {

struct Phrase;

// One blank of a phrase: a value put in as it is (a title, a name, a number), or a phrase of its
// own, translated before it is put in.
struct PhraseBlank {
    std::string name;
    std::string value;
    std::vector<Phrase> phrase;  // empty, or the one phrase this blank holds
};

struct Phrase {
    const char* english = "";      // the catalogue's source text
    const char* plural = nullptr;  // its plural source, for a phrase that counts
    unsigned long count = 0;
    std::vector<PhraseBlank> blanks;

    Phrase& With(std::string name, std::string value);
    Phrase& With(std::string name, Phrase inner);
};

// The phrase of `english`, to be filled With() its blanks.
Phrase Said(const char* english);

// The phrase for `count` things, in the plural form of whoever reads it.
Phrase SaidN(const char* one, const char* many, unsigned long count);

// The phrase in this program's language (see SpeakTheLocalesLanguage).
std::string Say(const Phrase& phrase);

// The phrase in English, whatever the locale: for drivers that read English.
std::string SayInEnglish(const Phrase& phrase);

}  // namespace zt
