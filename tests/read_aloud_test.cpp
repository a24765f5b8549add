// Reading the story aloud: where sentences begin and end, the order they are said in and the
// sentence marked meanwhile, stopping, a missing or failing speech engine, and the voice kept.
#include "windows/read_aloud.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLocale>
#include <QSlider>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_speaker.h"
#include "tests/temporary_settings.h"
#include "tests/window_test_support.h"

namespace zt {

// Test failures print a sentence's place as its numbers.
inline void PrintTo(const SentenceSpan& span, std::ostream* out) {
    *out << "{start " << span.start << ", length " << span.length << "}";
}

namespace {

using testing::FakeSpeaker;
using testing::Find;
using testing::ManualCountdown;
using testing::RunModal;
using testing::SpeakerLog;

// Three sentences with two-byte, three-byte and four-byte UTF-8 characters in them, so that
// byte offsets and UTF-16 positions differ in each.
const std::string kStory = "Zoë ate 寿司.  Then 🐉 roared!  The end";
const std::vector<QString> kSentences = {"Zoë ate 寿司.", "Then 🐉 roared!", "The end"};
// Counted by hand in UTF-16 code units: the dragon takes two.
const std::vector<SentenceSpan> kSpans = {{0, 11}, {13, 15}, {30, 7}};

class ReadAloudTest : public ::testing::Test {
  protected:
    // A reader of `story` through a fake speaker that can speak, or not.
    void MakeReader(bool canSpeak = true, const QStringList& voices = {}) {
        Take(std::make_unique<FakeSpeaker>(log_, canSpeak, voices));
    }
    void Take(std::unique_ptr<FakeSpeaker> speaker) {
        speaker_ = speaker.get();
        auto countdown = std::make_unique<ManualCountdown>();
        countdown_ = countdown.get();
        reader_ = new ReadAloud(std::move(speaker), &window_, std::move(countdown));
        reader_->WhenMarking([this](std::optional<SentenceSpan> span) { marks_.push_back(span); });
        reader_->WhenStoppedByTheEngine([this](const QString& why) { stoppedWhy_.push_back(why); });
    }

    // The text under each mark given so far, "<cleared>" for a cleared mark.
    std::vector<QString> MarkedTexts(const std::string& story) const {
        const QString text = QString::fromUtf8(story.data(), static_cast<qsizetype>(story.size()));
        std::vector<QString> marked;
        for (const auto& span : marks_) {
            marked.push_back(span ? text.mid(span->start, span->length)
                                  : QStringLiteral("<cleared>"));
        }
        return marked;
    }

    testing::TemporarySettings settings_;
    QWidget window_;
    SpeakerLog log_;
    FakeSpeaker* speaker_ = nullptr;
    ManualCountdown* countdown_ = nullptr;  // owned by the reader
    ReadAloud* reader_ = nullptr;           // owned by window_
    std::vector<std::optional<SentenceSpan>> marks_;
    std::vector<QString> stoppedWhy_;  // each reading the engine stopped, and why
};

struct SplitCase {
    const char* what;
    QString story;
    std::vector<QString> sentences;
};

TEST(SplitIntoSentences, EndsSentencesOnlyAtAMarkFollowedBySpaceOrTheEnd) {
    const std::vector<SplitCase> cases = {
        {"the story's double spaces",
         "Aunt Mo served pie.  \"More pie?\" she asked.",
         {"Aunt Mo served pie.", "\"More pie?\" she asked."}},
        {"a single space", "Go. Now!", {"Go.", "Now!"}},
        {"a line break", "One.\nTwo?", {"One.", "Two?"}},
        {"spaces before and after", "   Hello there!  Bye.   ", {"Hello there!", "Bye."}},
        {"no sentence mark at all", "a dog with no end", {"a dog with no end"}},
        {"no mark after the last sentence", "It rained.  Then it", {"It rained.", "Then it"}},
        {"marks inside words and numbers", "Mr.Smith paid 3.50?Yes", {"Mr.Smith paid 3.50?Yes"}},
        {"an ellipsis and stacked marks", "Wait...  what?!  Oh.", {"Wait...", "what?!", "Oh."}},
        {"a mark alone", "  .  ", {"."}},
        {"accents and CJK",
         "Café crème?  寿司の話。  Ünïcödé!",
         {"Café crème?", "寿司の話。  Ünïcödé!"}},
        {"spaces only", "  \t  ", {}},
        {"nothing", "", {}},
    };
    for (const SplitCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<QString> sentences;
        for (const SentenceSpan& span : SplitIntoSentences(test.story)) {
            sentences.push_back(test.story.mid(span.start, span.length));
        }
        EXPECT_EQ(sentences, test.sentences);
    }
}

TEST(SplitIntoSentences, PlacesSentencesInUtf16CodeUnits) {
    EXPECT_EQ(SplitIntoSentences(QString::fromStdString(kStory)), kSpans);
}

TEST_F(ReadAloudTest, SaysEachSentenceInTurnAndMarksItsPlaceInTheStory) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->ReadAction()->trigger();
    for (std::size_t sentence = 0; sentence < kSentences.size(); ++sentence) {
        SCOPED_TRACE(sentence);
        ASSERT_EQ(log_.said.size(), sentence + 1);
        EXPECT_EQ(log_.said.back(), kSentences[sentence]);
        ASSERT_EQ(marks_.size(), sentence + 1);
        EXPECT_EQ(marks_.back(), kSpans[sentence]);
        EXPECT_TRUE(reader_->Reading());
        EXPECT_FALSE(reader_->ReadAction()->isEnabled());
        EXPECT_TRUE(reader_->StopAction()->isEnabled());
        speaker_->FinishSentence();
    }
    EXPECT_EQ(MarkedTexts(kStory),
              (std::vector<QString>{kSentences[0], kSentences[1], kSentences[2], "<cleared>"}));
    EXPECT_FALSE(reader_->Reading());
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    // A late word from the engine once the story is over says nothing more.
    speaker_->FinishSentence();
    EXPECT_EQ(log_.said.size(), kSentences.size());
}

TEST_F(ReadAloudTest, StopEndsTheReadingClearsTheMarkAndTheNextReadingStartsAgain) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->ReadAction()->trigger();
    speaker_->FinishSentence();
    ASSERT_EQ(log_.said.size(), 2u);

    reader_->StopAction()->trigger();
    EXPECT_EQ(log_.stops, 1);
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_FALSE(reader_->Reading());
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    speaker_->FinishSentence();
    EXPECT_EQ(log_.said.size(), 2u);

    reader_->ReadAction()->trigger();
    EXPECT_EQ(log_.said.back(), kSentences[0]);
    EXPECT_EQ(marks_.back(), kSpans[0]);
}

TEST_F(ReadAloudTest, ANewStoryStopsTheOneBeingRead) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->Read();
    reader_->SetStory("Next story.  Its end.");
    EXPECT_EQ(log_.stops, 1);
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_FALSE(reader_->Reading());
    reader_->Read();
    EXPECT_EQ(log_.said.back(), "Next story.");
}

TEST_F(ReadAloudTest, AStoryWithoutSentenceMarksIsReadAsOneSentence) {
    const std::string story = "  the wombat sang all night long  ";
    MakeReader();
    reader_->SetStory(story);
    reader_->Read();
    speaker_->FinishSentence();
    EXPECT_EQ(log_.said, std::vector<QString>{"the wombat sang all night long"});
    EXPECT_EQ(MarkedTexts(story),
              (std::vector<QString>{"the wombat sang all night long", "<cleared>"}));
}

TEST_F(ReadAloudTest, ReadsOnlyOnceThereIsAStoryWithWordsInIt) {
    MakeReader();
    EXPECT_FALSE(reader_->ReadAction()->isEnabled());
    reader_->SetStory("   ");
    EXPECT_FALSE(reader_->ReadAction()->isEnabled());
    reader_->Read();
    EXPECT_TRUE(log_.said.empty());
    reader_->SetStory(kStory);
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_NE(reader_->ReadAction()->toolTip(), kNoSpeechEngine);
    EXPECT_TRUE(reader_->VoiceAction()->isEnabled());
}

TEST_F(ReadAloudTest, WithoutASpeechEngineTheActionsAreDisabledAndSayWhatToInstall) {
    MakeReader(false);
    reader_->SetStory(kStory);
    EXPECT_FALSE(reader_->ReadAction()->isEnabled());
    EXPECT_EQ(reader_->ReadAction()->toolTip(), kNoSpeechEngine);
    EXPECT_FALSE(reader_->VoiceAction()->isEnabled());
    EXPECT_EQ(reader_->VoiceAction()->toolTip(), kNoSpeechEngine);
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    reader_->Read();
    EXPECT_TRUE(log_.said.empty());
    EXPECT_TRUE(marks_.empty());
}

struct TroubleCase {
    const char* what;
    bool noticed;       // the engine says so at once, or it is found when next called
    bool restartHeals;  // the one restart brings it back
    std::vector<QString> said;
    std::vector<QString> stoppedWhy;
};

TEST_F(ReadAloudTest, AnEngineInTroubleIsRestartedOnceAndOtherwiseSwitchedOffSayingWhy) {
    const QString gone = "The speech server has stopped";
    const std::vector<TroubleCase> cases{
        {"broke down, back after a restart",
         true,
         true,
         {kSentences[0]},
         {"The speech engine broke down."}},
        {"broke down for good", true, false, {kSentences[0]}, {gone}},
        {"gone quietly, back after a restart", false, true, {kSentences[0], kSentences[1]}, {}},
        {"gone quietly for good", false, false, {kSentences[0]}, {gone}},
    };
    for (const TroubleCase& test : cases) {
        SCOPED_TRACE(test.what);
        log_ = {};
        marks_.clear();
        stoppedWhy_.clear();
        MakeReader();
        reader_->SetStory(kStory);
        reader_->Read();
        speaker_->GetInto(gone, test.noticed, test.restartHeals);
        if (!test.noticed) speaker_->FinishSentence();
        EXPECT_EQ(log_.callsInTrouble, 0);
        EXPECT_EQ(log_.restarts, 1);
        EXPECT_EQ(log_.said, test.said);
        EXPECT_EQ(stoppedWhy_, test.stoppedWhy);
        EXPECT_EQ(reader_->Reading(), test.restartHeals && !test.noticed);
        reader_->Stop();
        EXPECT_EQ(marks_.back(), std::nullopt);
        EXPECT_EQ(reader_->ReadAction()->isEnabled(), test.restartHeals);
        EXPECT_EQ(reader_->VoiceAction()->isEnabled(), test.restartHeals);
        EXPECT_EQ(reader_->ReadAction()->toolTip() == gone, !test.restartHeals);
        EXPECT_FALSE(reader_->StopAction()->isEnabled());

        // A second breakdown gets no second restart.
        speaker_->GetInto(gone, false, true);
        reader_->Read();
        EXPECT_EQ(log_.restarts, 1);
        EXPECT_EQ(log_.callsInTrouble, 0);
        EXPECT_FALSE(reader_->ReadAction()->isEnabled());
        EXPECT_EQ(reader_->VoiceAction()->toolTip(), gone);
        reader_->VoiceAction()->trigger();  // would open a dialog and hang the test
        EXPECT_EQ(log_.callsInTrouble, 0);
    }
}

TEST_F(ReadAloudTest, VoiceAndSpeedOnAnEngineGoneOpensNothingAndCallsNothing) {
    MakeReader(true, {"Anna"});
    speaker_->GetInto("gone", false, false);
    const auto shown =
        RunModal([&] { reader_->ChooseVoice(); }, [](QDialog& dialog) { dialog.accept(); });
    EXPECT_FALSE(shown.opened);
    EXPECT_EQ(log_.callsInTrouble, 0);
    EXPECT_FALSE(reader_->VoiceAction()->isEnabled());
}

TEST_F(ReadAloudTest, ASentenceTheEngineNeverFinishesStopsTheReadingWithAWord) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->Read();
    ASSERT_TRUE(countdown_->Running());
    EXPECT_EQ(*countdown_->Running(), SentenceTimeLimit(kSpans[0].length, 0));
    speaker_->FinishSentence();
    EXPECT_EQ(*countdown_->Running(), SentenceTimeLimit(kSpans[1].length, 0)) << "timed afresh";
    countdown_->RunOut();
    EXPECT_FALSE(reader_->Reading());
    EXPECT_EQ(log_.stops, 1);
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_EQ(stoppedWhy_, std::vector<QString>{kEngineSilent});
    EXPECT_TRUE(reader_->ReadAction()->isEnabled()) << "it may answer next time";
    // A late end of the sentence stopped says nothing more.
    speaker_->FinishSentence();
    EXPECT_EQ(log_.said.size(), 2u);

    // Read to its end, or stopped, nothing is timed any more.
    reader_->Read();
    for (std::size_t sentence = 0; sentence < kSentences.size(); ++sentence) {
        speaker_->FinishSentence();
    }
    EXPECT_FALSE(countdown_->Running());
    reader_->Read();
    reader_->Stop();
    EXPECT_FALSE(countdown_->Running());
    EXPECT_EQ(stoppedWhy_.size(), 1u);
}

TEST(SentenceTimeLimit, GrowsWithTheSentenceAndWhenReadSlowly) {
    using std::chrono::milliseconds;
    EXPECT_GE(SentenceTimeLimit(1, 0), milliseconds(3000)) << "time for the engine to start";
    EXPECT_GT(SentenceTimeLimit(400, 0), SentenceTimeLimit(40, 0) + milliseconds(40000))
        << "a long sentence, read at some 15 characters a second, has room";
    EXPECT_GT(SentenceTimeLimit(100, -1), SentenceTimeLimit(100, 0) * 19 / 10) << "half speed";
    EXPECT_EQ(SentenceTimeLimit(100, 1), SentenceTimeLimit(100, 0)) << "never less than usual";
}

TEST(OrderVoices, PutsTheDesktopsLanguageFirstThenSortsByLanguageCountryAndName) {
    const QLocale desktop(QLocale::German, QLocale::Germany);
    const std::vector<SpeakerVoice> voices{
        {"Zed", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"Greta", QLocale(QLocale::German, QLocale::Austria)},
        {"Amy", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"Cerys", QLocale(QLocale::Welsh, QLocale::AnyTerritory)},
        {"Anna", QLocale(QLocale::German, QLocale::Germany)},
        {"Abe", QLocale(QLocale::English, QLocale::UnitedKingdom)},
    };
    EXPECT_EQ(VoiceLabel({"klatt", QLocale::c()}), "klatt") << "no language given";
    std::vector<QString> labels;
    for (const SpeakerVoice& voice : OrderVoices(voices, desktop))
        labels.push_back(VoiceLabel(voice));
    EXPECT_EQ(labels,
              (std::vector<QString>{
                  "German (Austria) \u2013 Greta", "German (Germany) \u2013 Anna",
                  "English (United Kingdom) \u2013 Abe", "English (United Kingdom) \u2013 Zed",
                  "English (United States) \u2013 Amy", "Welsh (United Kingdom) \u2013 Cerys"}));
}

struct VoiceDialogCase {
    const char* what;
    int pick;   // the row chosen in the list, or -1 to leave it
    int speed;  // the slider's value
    std::optional<QString> voiceTaken;
};

TEST_F(ReadAloudTest, TheVoiceDialogOpensOnTheVoiceInUseAndOkKeepsItWhenOnlyTheSpeedChanged) {
    const std::vector<SpeakerVoice> voices{
        {"Cerys", QLocale(QLocale::Welsh, QLocale::AnyTerritory)},
        {"Zed", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"Amy", QLocale(QLocale::English, QLocale::UnitedStates)}};
    const std::vector<VoiceDialogCase> cases{
        {"only the speed", -1, 4, std::nullopt},
        {"another voice", 2, 0, "Cerys"},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Ireland));
    for (const VoiceDialogCase& test : cases) {
        SCOPED_TRACE(test.what);
        log_ = {};
        Take(std::make_unique<FakeSpeaker>(log_, voices, "Amy"));
        RunModal([&] { reader_->VoiceAction()->trigger(); },
                 [&](QDialog& dialog) {
                     auto& list = Find<QComboBox>(dialog, "cboVoice");
                     EXPECT_EQ(list.currentText(), "English (United States) \u2013 Amy");
                     EXPECT_EQ(list.itemText(0), "English (United Kingdom) \u2013 Zed")
                         << "the desktop's language first";
                     EXPECT_EQ(list.itemText(2), "Welsh (United Kingdom) \u2013 Cerys");
                     if (test.pick >= 0) list.setCurrentIndex(test.pick);
                     Find<QSlider>(dialog, "sldSpeed").setValue(test.speed);
                     dialog.accept();
                 });
        EXPECT_EQ(log_.voice, test.voiceTaken);
        EXPECT_EQ(log_.rate, test.speed / 10.0);
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(ReadAloudTest, TheVoiceAndSpeedChosenAreUsedAndKeptForTheNextReader) {
    const QStringList voices = {"Anna", "Bert", "Cleo"};
    MakeReader(true, voices);
    EXPECT_EQ(log_.voice, std::nullopt) << "nothing chosen yet, so the engine keeps its own";
    EXPECT_EQ(log_.rate, std::nullopt);

    const auto chosen = RunModal([&] { reader_->VoiceAction()->trigger(); },
                                 [](QDialog& dialog) {
                                     EXPECT_EQ(dialog.windowTitle(), "Voice and speed");
                                     Find<QComboBox>(dialog, "cboVoice").setCurrentIndex(1);
                                     Find<QSlider>(dialog, "sldSpeed").setValue(-5);
                                     dialog.accept();
                                 });
    EXPECT_TRUE(chosen.opened);
    EXPECT_EQ(log_.voice, "Bert");
    EXPECT_EQ(log_.rate, -0.5);

    // Cancelling the dialog keeps the last choice.
    RunModal([&] { reader_->VoiceAction()->trigger(); },
             [](QDialog& dialog) {
                 EXPECT_EQ(Find<QComboBox>(dialog, "cboVoice").currentData(), "Bert");
                 EXPECT_EQ(Find<QSlider>(dialog, "sldSpeed").value(), -5);
                 Find<QComboBox>(dialog, "cboVoice").setCurrentIndex(2);
                 dialog.reject();
             });
    EXPECT_EQ(log_.voice, "Bert");

    SpeakerLog nextLog;
    ReadAloud next(std::make_unique<FakeSpeaker>(nextLog, true, voices), &window_);
    EXPECT_EQ(nextLog.voice, "Bert");
    EXPECT_EQ(nextLog.rate, -0.5);
}

}  // namespace
}  // namespace zt
