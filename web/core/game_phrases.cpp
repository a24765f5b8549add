// The page's phrases: the play window's classic reports and the credits, in the same English as
// every other front end's, left for the page to put in its reader's language.
#include "game_phrases.h"

#include <span>
#include <variant>

#include "common/app_values.h"
#include "language/translate.h"

namespace zt {
namespace {

// The reason line of the corrupt-file report, by fault; {markup} is the faulty markup it names.
const char* ReasonLine(MarkupFault fault) {
    switch (fault) {
        case MarkupFault::OpenBracket:
            return N_(
                "The story contains an opening bracket \"[\" without a corresponding "
                "closing bracket \"]\".");
        case MarkupFault::EmptyBrackets:
            return N_(
                "The story contains two brackets with any intervening request test.  That "
                "is, \"[]\".");
        case MarkupFault::TagOnly:
            return N_(
                "The story contains a set of brackets containing only a reference ID. "
                "Specifically,  {markup}.");
        case MarkupFault::OpenBrace:
            return N_(
                "The story contains an opening brace \"{\" without a corresponding closing "
                "brace \"}\".");
        case MarkupFault::EmptyBraces:
            return N_(
                "The story contains two braces with any intervening reference ID nuumber.  "
                "That is, \"{}\".");
        case MarkupFault::NoSuchTag:
            return N_(
                "The story contains a reference ID number, but no corresponding previous "
                "response with that ID number. Specifically, {markup}.");
        case MarkupFault::BlankStory:
            return N_("The story contains no text.");
    }
    return "";
}

// The markup a reason line names, as the classic report writes it.
std::string NamedMarkup(const StoryFault& fault) {
    if (fault.fault == MarkupFault::TagOnly) return "[" + fault.detail + "]";
    return "{" + fault.detail + "}";
}

struct ProblemWords {
    std::string_view title;

    std::optional<Phrase> operator()(const EmptyAnswer&) const { return {}; }
    std::optional<Phrase> operator()(const StoryFault& fault) const {
        Phrase reason = Said(ReasonLine(fault.fault));
        reason.With("markup", NamedMarkup(fault));
        // TRANSLATORS: {reason} is one of the sentences "The story contains ..."; each
        // {paragraph} is a paragraph break.
        return Said(
                   "The Zanytale file for \"{title}\" is corrupt.{paragraph}{reason}{paragraph}"
                   "Please click on OK and then Exit and choose another Zanytale or fix the "
                   "Zanytale with any text editor and rerun the program.")
            .With("title", std::string(title))
            .With("paragraph", ParaBreak)
            .With("reason", std::move(reason));
    }
    std::optional<Phrase> operator()(const StoryUnreadable&) const {
        return Said(
                   "Error opening the game file for \"{title}\".  Sorry.  Please click "
                   "Done/Cancel and try another.")
            .With("title", std::string(title));
    }
    std::optional<Phrase> operator()(const AlreadyFinished&) const { return {}; }
};

// Names joined by commas, as `blank` of `phrase`: one as it is, more as "{list}, {next}".
void WithCommaNames(Phrase& phrase, std::string blank, std::span<const std::string> names) {
    if (names.size() == 1) {
        phrase.With(std::move(blank), names.front());
        return;
    }
    // TRANSLATORS: names in a list before its last two, such as "Ana, Ben" in "Ana, Ben and Cy".
    Phrase comma = Said("{list}, {next}");
    WithCommaNames(comma, "list", names.first(names.size() - 1));
    comma.With("next", names.back());
    phrase.With(std::move(blank), std::move(comma));
}

}  // namespace

std::optional<Phrase> ProblemPhrase(const StoryProblem& problem, std::string_view title) {
    return std::visit(ProblemWords{title}, problem);
}

std::optional<Phrase> CreditsPhrase(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // TRANSLATORS: under the finished story; {names} are the players who gave its words.
    Phrase credits = Said("Words by {names}");
    if (names.size() == 1) return credits.With("names", names.front());
    // TRANSLATORS: a list of names ending in its last, such as "Ana and Ben" or "Ana, Ben and Cy".
    Phrase listed = Said("{list} and {last}");
    WithCommaNames(listed, "list", std::span(names).first(names.size() - 1));
    listed.With("last", names.back());
    return credits.With("names", std::move(listed));
}

emscripten::val PhraseValue(const Phrase& phrase) {
    emscripten::val value = emscripten::val::object();
    value.set("say", std::string(phrase.english));
    if (phrase.plural != nullptr) {
        value.set("plural", std::string(phrase.plural));
        value.set("count", static_cast<double>(phrase.count));
    }
    if (phrase.blanks.empty()) return value;
    emscripten::val with = emscripten::val::object();
    for (const PhraseBlank& blank : phrase.blanks) {
        with.set(blank.name, blank.phrase.empty() ? emscripten::val(blank.value)
                                                  : PhraseValue(blank.phrase[0]));
    }
    value.set("with", with);
    return value;
}

}  // namespace zt
