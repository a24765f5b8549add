// The credits line: the players who gave a word, named as a sentence names them; the refusals
// and the stopped story, the same in English as phrases for the pages and as texts.
#include "wording/together_words.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "language/translate.h"

namespace zt {
namespace {

TEST(CreditsTest, NamesThePlayersAsASentenceDoes) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"Ana"}, "Words by Ana"},
        {{"Ana", "Ben"}, "Words by Ana and Ben"},
        {{"Ana", "Ben", "Cy"}, "Words by Ana, Ben and Cy"},
        {{"Ana", "Ben", "Cy", "Dee"}, "Words by Ana, Ben, Cy and Dee"},
    };
    for (const auto& [names, line] : cases) EXPECT_EQ(CreditsLine(names), line);
}

TEST(TogetherPhrasesTest, EachPhraseSaysInEnglishWhatItsTextSays) {
    const std::vector<std::pair<AnswerVerdict, std::string>> refusals = {
        {AnswerVerdict::TooLong, "An answer may have at most 200 characters."},
        {AnswerVerdict::Hidden, "An answer may not hold control or invisible characters."},
        {AnswerVerdict::Taken, ""},
        {AnswerVerdict::NotPlaying, ""},
        {AnswerVerdict::NotYourTurn, ""},
        {AnswerVerdict::Blank, ""},
    };
    for (const auto& [verdict, text] : refusals) {
        const std::optional<Phrase> phrase = RefusedAnswerPhrase(verdict);
        EXPECT_EQ(phrase.has_value(), !text.empty()) << text;
        EXPECT_EQ(phrase ? SayInEnglish(*phrase) : "", text);
        EXPECT_EQ(RefusedAnswerText(verdict), text);
    }
    const std::vector<std::pair<StoryProblem, std::string>> stops = {
        {StoryFault{MarkupFault::NoSuchTag, 3, 12, "7", "{7}"},
         "The story \"Hats {x}\" stops here: its file has a mistake at line 3, column 12. The host "
         "can mend it or choose another story."},
        {StoryUnreadable{OpenFailure::NotFound},
         "The story \"Hats {x}\" cannot be read: there is no such file. The host can choose "
         "another story."},
        {EmptyAnswer{}, ""},
        {AlreadyFinished{}, ""},
    };
    for (const auto& [problem, text] : stops) {
        const std::optional<Phrase> phrase = StoppedStoryPhrase(problem, "Hats {x}");
        EXPECT_EQ(phrase ? SayInEnglish(*phrase) : "", text);
        EXPECT_EQ(StoppedStoryText(problem, "Hats {x}"), text);
    }
    EXPECT_FALSE(CreditsPhrase({}).has_value());
    EXPECT_EQ(SayInEnglish(*CreditsPhrase({"Ana", "Ben", "Cy"})), "Words by Ana, Ben and Cy");
}

// In a language of the catalogue each joining of the names is a text of its own, so a language
// joins its lists as it does.
TEST(TogetherPhrasesTest, TheNamesAreJoinedByTheLanguagesOwnPatterns) {
    ::setenv("LANGUAGE", "en@pseudo", 1);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    SpeakTheLocalesLanguage();
    const std::string credits = CreditsLine({"Ana", "Ben", "Cy"});
    const std::string joinedTwice =
        Say(Said("{list}, {name}").With("list", "Ana").With("name", "Ben"));
    const std::string last = Fill(Tr("{list} and {name}"), {{"list", joinedTwice}, {"name", "Cy"}});
    EXPECT_EQ(credits, Fill(Tr("Words by {names}"), {{"names", last}}));
    EXPECT_NE(credits, "Words by Ana, Ben and Cy");
    EXPECT_EQ(SayInEnglish(*CreditsPhrase({"Ana", "Ben", "Cy"})), "Words by Ana, Ben and Cy");
}

}  // namespace
}  // namespace zt
