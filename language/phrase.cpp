// Phrases filled in the program's language or in English.
#include "language/phrase.h"

#include <utility>

#include "language/translate.h"

namespace zt {
namespace {

// Inner phrases are filled by recursion with the same `translated`, so a sentence and all it holds
// come out in one language.
std::string Spoken(const Phrase& phrase, bool translated) {
    const char* pattern = phrase.english;
    if (phrase.plural != nullptr) {
        // The count only picks the form (in English 0 takes the plural); to show the number, it
        // must also be put in a blank.
        pattern = translated          ? TrN(phrase.english, phrase.plural, phrase.count)
                  : phrase.count == 1 ? phrase.english
                                      : phrase.plural;
    } else if (translated) {
        pattern = Tr(phrase.english);
    }
    // Each Blank only views its text, so all values are finished here first and must outlive the
    // Fill() call.
    std::vector<std::string> values;
    values.reserve(phrase.blanks.size());
    for (const PhraseBlank& blank : phrase.blanks) {
        values.push_back(blank.phrase.empty() ? blank.value
                                              : Spoken(blank.phrase.front(), translated));
    }
    std::vector<Blank> blanks;
    blanks.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        blanks.push_back({phrase.blanks[i].name, values[i]});
    return Fill(pattern, blanks);
}

}  // namespace

Phrase& Phrase::With(std::string name, std::string value) {
    blanks.push_back({std::move(name), std::move(value), {}});
    return *this;
}

Phrase& Phrase::With(std::string name, Phrase inner) {
    // The non-empty vector is what makes Spoken() use the inner phrase and ignore the empty value.
    blanks.push_back({std::move(name), {}, {std::move(inner)}});
    return *this;
}

Phrase Said(const char* english) {
    // Only the pointer is kept, so the text must outlive the phrase; the null plural sends
    // Spoken() to Tr().
    return Phrase{english, nullptr, 0, {}};
}

Phrase SaidN(const char* one, const char* many, unsigned long count) {
    return Phrase{one, many, count, {}};
}

std::string Say(const Phrase& phrase) {
    return Spoken(phrase, true);
}

std::string SayInEnglish(const Phrase& phrase) {
    return Spoken(phrase, false);
}

}  // namespace zt
