// The corrupt-file report, the open failure and the empty-answer message, each sentence one text
// of the catalogue, the report's paragraphs joined by the window's own break.
#include "wording/classic_wording.h"

#include "common/app_values.h"
#include "common/text.h"

namespace zt {
namespace {

// The corrupt-file report's three paragraphs: not a text to translate, only their layout.
const char* ThreeParagraphs() {
    static const std::string layout =
        Joined({"{heading}", ParaBreak, "{reason}", ParaBreak, "{advice}"});
    return layout.c_str();
}

// The maker's name, the same in every language: the catalogue holds no text for it.
Phrase MakersName() {
    return Said(MakerTitle.c_str());
}

// Picks the wording for each kind of problem.
struct ClassicWords {
    const StoryHeading& heading;

    std::optional<WordedPhrase> operator()(const EmptyAnswer&) const {
        return WordedPhrase{
            Said("Enter a response to the request and then click on the Next Response button to "
                 "continue."),
            MakersName(), MessageStyle::Information};
    }
    std::optional<WordedPhrase> operator()(const StoryFault& fault) const {
        Phrase report = Said(ThreeParagraphs());
        report
            .With("heading", Said("The Zanytale file for \"{title}\" is corrupt.")
                                 .With("title", std::string(heading.title)))
            .With("reason", ClassicReasonPhrase(fault.fault, fault.detail))
            .With("advice",
                  Said("Please click on OK and then Exit and choose another Zanytale or fix the "
                       "Zanytale with any text editor and rerun the program."));
        return WordedPhrase{std::move(report),
                            Said("Zanytale File: {path}").With("path", std::string(heading.path)),
                            MessageStyle::Information};
    }
    std::optional<WordedPhrase> operator()(const StoryUnreadable&) const {
        return WordedPhrase{
            Said("Error opening the game file for \"{title}\".  Sorry.  Please click Done/Cancel "
                 "and try another.")
                .With("title", std::string(heading.title)),
            MakersName(), MessageStyle::Stop};
    }
    std::optional<WordedPhrase> operator()(const AlreadyFinished&) const { return {}; }
};

}  // namespace

std::optional<WordedPhrase> ClassicPhrase(const StoryProblem& problem,
                                          const StoryHeading& heading) {
    return std::visit(ClassicWords{heading}, problem);
}

std::optional<WordedMessage> ClassicMessage(const StoryProblem& problem,
                                            const StoryHeading& heading) {
    std::optional<WordedPhrase> phrase = ClassicPhrase(problem, heading);
    if (!phrase) return std::nullopt;
    return WordedMessage{Say(phrase->text), Say(phrase->title), phrase->style};
}

Phrase ClassicReasonPhrase(MarkupFault fault, std::string_view detail) {
    switch (fault) {
        case MarkupFault::OpenBracket:
            return Said(
                "The story contains an opening bracket \"[\" without a corresponding closing "
                "bracket \"]\".");
        case MarkupFault::EmptyBrackets:
            return Said(
                // TRANSLATORS: the English has its mistakes of long ago: "with any" means "without
                // any", "request test" means "request text".
                "The story contains two brackets with any intervening request test.  That is, "
                "\"[]\".");
        case MarkupFault::TagOnly:
            return Said(
                       // TRANSLATORS: {markup} is what the brackets hold, such as "3/" or "5".
                       "The story contains a set of brackets containing only a reference ID. "
                       "Specifically,  [{markup}].")
                .With("markup", std::string(detail));
        case MarkupFault::OpenBrace:
            return Said(
                "The story contains an opening brace \"{\" without a corresponding closing brace "
                "\"}\".");
        case MarkupFault::EmptyBraces:
            return Said(
                // TRANSLATORS: "with any" means "without any", and "nuumber" is an old misspelling.
                "The story contains two braces with any intervening reference ID nuumber.  That "
                "is, \"{}\".");
        case MarkupFault::NoSuchTag:
            return Said(
                       // TRANSLATORS: {repeat} is the repeat as the story writes it, such as "{3}".
                       "The story contains a reference ID number, but no corresponding previous "
                       "response with that ID number. Specifically, {repeat}.")
                .With("repeat", Joined({"{", detail, "}"}));
        case MarkupFault::BlankStory:
            break;
    }
    return Said("The story contains no text.");
}

std::string ClassicReasonLine(MarkupFault fault, std::string_view detail) {
    return Say(ClassicReasonPhrase(fault, detail));
}

}  // namespace zt
