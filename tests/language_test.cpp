// The catalogue lookups and phrases: English until the program speaks, then the catalogue's texts,
// their blanks filled in the translator's order and their plural forms chosen by the count.
#include <gtest/gtest.h>
#include <libintl.h>

#include <cstdlib>
#include <string>

#include "language/phrase.h"
#include "language/translate.h"

namespace zt {
namespace {

TEST(FillTest, PutsEachValueInItsBlankOnceWhateverTheOrder) {
    struct Case {
        const char* pattern;
        std::string filled;
    };
    const Case cases[] = {
        {"{a} then {b}", "Ana then {x}"},
        {"{b} before {a}", "{x} before Ana"},
        {"{a}{a}", "AnaAna"},
        {"no blanks", "no blanks"},
        {"{unknown} and {a}", "{unknown} and Ana"},
        {"{a} and an open {brace", "Ana and an open {brace"},
        {"a closing } alone, {a}", "a closing } alone, Ana"},
        {"", ""},
    };
    for (const Case& test : cases) {
        // The value "{x}" is put in as it is, never read as a blank of its own.
        EXPECT_EQ(Fill(test.pattern, {{"a", "Ana"}, {"b", "{x}"}, {"x", "WRONG"}}), test.filled)
            << test.pattern;
    }
}

// Each case runs in a process of its own, so this one sees the program before it speaks.
TEST(LanguageTest, EverythingIsEnglishUntilTheProgramSpeaks) {
    ::setenv("LANGUAGE", "en@pseudo", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    const char* hello = "Hello";
    EXPECT_EQ(Tr(hello), hello);
    EXPECT_STREQ(TrC("letter that quits", "q"), "q");
    EXPECT_STREQ(TrN("{count} word", "{count} words", 1), "{count} word");
    EXPECT_STREQ(TrN("{count} word", "{count} words", 0), "{count} words");
    EXPECT_EQ(ReaderLanguage(), "en");
    EXPECT_FALSE(InterfaceRightToLeft());
    EXPECT_EQ(Say(Said("Words by {names}").With("names", "Ana")), "Words by Ana");
}

// The program speaks the tiny catalogue of this test, built beside it from language_test.po.
class SpokenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LANGUAGE", "pl", 1);
        ::setenv("LANG", "en_US.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        SpeakTheLocalesLanguage();
        bindtextdomain(kTextDomain, ZT_TEST_CATALOGUES);
    }
};

TEST_F(SpokenTest, TextsComeFromTheCatalogueAndContextsKeepThemApart) {
    EXPECT_STREQ(Tr("Hello"), "Dzień dobry");
    EXPECT_STREQ(TrC("letter that quits", "q"), "k");
    EXPECT_STREQ(TrC("letter that lists", "q"), "w");
    // A context the catalogue does not hold gives the English, not the text of another context.
    EXPECT_STREQ(TrC("letter of another kind", "q"), "q");
    EXPECT_STREQ(Tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(ReaderLanguage(), "pl");
}

TEST_F(SpokenTest, PluralFormsFollowTheLanguagesRuleForEachCount) {
    struct Case {
        unsigned long count;
        const char* form;
    };
    const Case cases[] = {
        {1, "{count} słowo"}, {2, "{count} słowa"},  {4, "{count} słowa"},
        {5, "{count} słów"},  {12, "{count} słów"},  {22, "{count} słowa"},
        {0, "{count} słów"},  {112, "{count} słów"}, {1002, "{count} słowa"},
    };
    for (const Case& test : cases) {
        EXPECT_STREQ(TrN("{count} word", "{count} words", test.count), test.form) << test.count;
        const Phrase counted = SaidN("{count} word", "{count} words", test.count)
                                   .With("count", std::to_string(test.count));
        EXPECT_EQ(Say(counted), Fill(test.form, {{"count", std::to_string(test.count)}}));
    }
}

TEST_F(SpokenTest, APhraseIsFilledInTheTranslatorsOrderAndStaysEnglishWhenAskedTo) {
    const Phrase meeting =
        Said("{first} meets {second}").With("first", "Ana").With("second", "Ben");
    EXPECT_EQ(Say(meeting), "Ben spotyka Ana");
    EXPECT_EQ(SayInEnglish(meeting), "Ana meets Ben");
    // A nested phrase is translated before it is put in; a value that looks like a blank is not
    // filled again.
    const Phrase credits =
        Said("Words by {names}")
            .With("names", SaidN("{count} word", "{count} words", 5).With("count", "{names}"));
    EXPECT_EQ(Say(credits), "Słowa: {names} słów");
    EXPECT_EQ(SayInEnglish(credits), "Words by {names} words");
}

TEST(PseudoLanguageTest, TheBuildsTestLanguagesAreFoundBesideTheProgram) {
    struct Case {
        const char* language;
        bool rightToLeft;
    };
    for (const Case test : {Case{"en@pseudo", false}, Case{"ar@pseudo", true}}) {
        ::setenv("LANGUAGE", test.language, 1);
        ::setenv("LANG", "en_US.UTF-8", 1);
        SpeakTheLocalesLanguage();
        const std::string said = Say(Said("Words by {names}").With("names", "Ana"));
        EXPECT_TRUE(said.starts_with("\u27e6") && said.ends_with("\u27e7")) << said;
        EXPECT_NE(said.find("Ana"), std::string::npos) << said;
        EXPECT_EQ(ReaderLanguage(), test.language);
        EXPECT_EQ(InterfaceRightToLeft(), test.rightToLeft) << test.language;
    }
}

}  // namespace
}  // namespace zt
