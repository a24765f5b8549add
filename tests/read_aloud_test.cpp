// Reading the story aloud: where sentences begin and end, the order they are said in and the
// sentence marked meanwhile, stopping, a missing, failing or hanging speech engine on its own
// thread, the language spoken, and the voice kept.
#include "windows/read_aloud.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_speaker.h"
#include "tests/temporary_settings.h"
#include "tests/window_test_support.h"
#include "windows/speech_thread.h"

namespace zt {

// Test failures print a sentence's place as its numbers.
inline void PrintTo(const SentenceSpan& span, std::ostream* out) {
    *out << "{start " << span.start << ", length " << span.length << "}";
}

namespace {

using testing::FakeEngine;
using testing::Find;
using testing::ManualCountdown;
using testing::ModalOutcome;
using testing::RunModal;
using testing::SpeakerLog;

// Three sentences with two-byte, three-byte and four-byte UTF-8 characters in them, so that
// byte offsets and UTF-16 positions differ in each.
const std::string kStory = "Zoë ate 寿司.  Then 🐉 roared!  The end";
// Kept in step with kSpans: the tests use one index for both, so entry n here has to be the text
// that entry n there covers in kStory.
const std::vector<QString> kSentences = {"Zoë ate 寿司.", "Then 🐉 roared!", "The end"};
// Counted by hand in UTF-16 code units: the dragon takes two.
const std::vector<SentenceSpan> kSpans = {{0, 11}, {13, 15}, {30, 7}};

// Each test makes its reader with MakeReader, acts on it from the window's thread and reads the
// results in two places: marks_ and failures_ hold what the reader told the window, Log() what
// reached the engine. The second fills from another thread, so a test waits with Until or Said
// before it looks there.
class ReadAloudTest : public ::testing::Test {
  protected:
    // A reader through `engine`, the reader before it put away first.
    void MakeReader(std::unique_ptr<FakeEngine> engine = std::make_unique<FakeEngine>()) {
        // The old reader goes before the assignment below destroys the engine it was made from. On
        // the first call reader_ is null and the delete does nothing.
        delete reader_;
        engine_ = std::move(engine);
        auto sentenceTime = std::make_unique<ManualCountdown>();
        auto answerTime = std::make_unique<ManualCountdown>();
        // The plain pointers are taken before the countdowns move into the reader. They last only
        // as long as that reader, so every new reader has to set them again.
        sentenceTime_ = sentenceTime.get();
        answerTime_ = answerTime.get();
        reader_ = new ReadAloud(engine_->Maker(), &window_,
                                {std::move(sentenceTime), std::move(answerTime)});
        // Both lists live in the fixture and not in the reader, so they go on growing when a
        // second reader is made. A test that loops over several readers and counts entries has to
        // clear them itself.
        reader_->WhenMarking([this](std::optional<SentenceSpan> span) { marks_.push_back(span); });
        reader_->WhenTheEngineFails([this](const QString& why) { failures_.push_back(why); });
    }

    // Returned by value: every call gives the log as it stands at that moment, so two calls in a
    // row may differ while the speech thread is at work.
    SpeakerLog Log() const { return engine_->Log(); }
    // Waits for the engine's log to hold `holds`.
    bool Until(const std::function<bool(const SpeakerLog&)>& holds) const {
        // qWaitFor handles this thread's events between its checks, which lets the reader hear its
        // speech thread meanwhile. It gives up after five seconds by default, and the result is
        // then false.
        return QTest::qWaitFor([&] { return holds(engine_->Log()); });
    }
    // Counts everything said since the engine was made, not since the last Read, and asks for
    // exactly that number: one sentence too many fails as surely as one too few.
    bool Said(std::size_t sentences) const {
        return Until([sentences](const SpeakerLog& log) { return log.said.size() == sentences; });
    }

    // Opens Voice and speed, which waits for the engine's voices, and hands the dialog to `act`;
    // whether it opened.
    bool InVoiceDialog(const std::function<void(QDialog&)>& act) {
        // Set by the second function and awaited by the first. The trigger may return before the
        // voices have come, so the first function has to keep events running until the dialog has
        // been opened and acted on.
        bool acted = false;
        const ModalOutcome outcome = RunModal(
            [&] {
                reader_->VoiceAction()->trigger();
                EXPECT_TRUE(QTest::qWaitFor([&] { return acted; }));
            },
            [&](QDialog& dialog) {
                act(dialog);
                acted = true;
            });
        return outcome.opened;
    }
    // Asks the speech thread a question and waits for its answer, which comes after everything it
    // said before: what is seen afterwards has all been heard.
    void RoundTrip() {
        // Rejected and not accepted, so that the round trip leaves the voice and the speed as they
        // were.
        EXPECT_TRUE(InVoiceDialog([](QDialog& dialog) { dialog.reject(); }));
    }

    // The text under each mark given so far, "<cleared>" for a cleared mark.
    std::vector<QString> MarkedTexts(const std::string& story) const {
        // Converted to UTF-16 first, because the spans count in its code units. Cutting the UTF-8
        // bytes at the same numbers would go wrong after the first accented letter.
        const QString text = QString::fromUtf8(story.data(), static_cast<qsizetype>(story.size()));
        std::vector<QString> marked;
        for (const auto& span : marks_) {
            marked.push_back(span ? text.mid(span->start, span->length)
                                  : QStringLiteral("<cleared>"));
        }
        return marked;
    }

    // Members are destroyed from the last to the first, and the order here relies on it: window_
    // goes before engine_ and takes the reader with it, so the engine outlives its reader, and
    // settings_ outlives them both.
    testing::TemporarySettings settings_;
    std::unique_ptr<FakeEngine> engine_;  // the engine of the reader made last
    QWidget window_;
    ManualCountdown* sentenceTime_ = nullptr;  // owned by the reader
    ManualCountdown* answerTime_ = nullptr;    // owned by the reader
    ReadAloud* reader_ = nullptr;              // owned by window_
    std::vector<std::optional<SentenceSpan>> marks_;
    std::vector<QString> failures_;  // each reading or dialog the engine failed, and why
};

// One row of the table below; `what` is printed with a failure to tell which row it came from.
struct SplitCase {
    const char* what;
    QString story;
    std::vector<QString> sentences;
};

TEST(SplitIntoSentences, EndsSentencesOnlyAtAMarkFollowedBySpaceOrTheEnd) {
    // In "Wait..." the first two dots are followed by another dot, so only the third ends the
    // sentence. "3.50?Yes" has no space after either mark and stays whole. The ideographic full
    // stop in the CJK row ends nothing, even with spaces after it, so that row gives two sentences
    // and not three.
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
        // The spans are turned back into text, so a wrong start or length shows up as a space too
        // many or a letter missing. Spaces around a sentence belong to no span.
        for (const SentenceSpan& span : SplitIntoSentences(test.story)) {
            sentences.push_back(test.story.mid(span.start, span.length));
        }
        EXPECT_EQ(sentences, test.sentences);
    }
}

TEST(SplitIntoSentences, PlacesSentencesInUtf16CodeUnits) {
    // The first sentence is 11 code units long but 16 bytes in UTF-8, as ë takes two bytes and 寿
    // and 司 three each. Counted in bytes, the second sentence would start at 18 instead of 13.
    EXPECT_EQ(SplitIntoSentences(QString::fromStdString(kStory)), kSpans);
}

TEST_F(ReadAloudTest, SaysEachSentenceInTurnAndMarksItsPlaceInTheStory) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->ReadAction()->trigger();
    for (std::size_t sentence = 0; sentence < kSentences.size(); ++sentence) {
        SCOPED_TRACE(sentence);
        // An ASSERT, because the next line calls back() on the list of sentences, which must not
        // be empty. The fake engine holds each sentence until FinishSentence, so the loop can look
        // at the reader in the middle of every one.
        ASSERT_TRUE(Said(sentence + 1));
        EXPECT_EQ(Log().said.back(), kSentences[sentence]);
        // One mark for each sentence so far: the mark moves straight from one sentence to the
        // next, with no cleared mark between them.
        ASSERT_EQ(marks_.size(), sentence + 1);
        EXPECT_EQ(marks_.back(), kSpans[sentence]);
        EXPECT_TRUE(reader_->Reading());
        EXPECT_FALSE(reader_->ReadAction()->isEnabled());
        EXPECT_TRUE(reader_->StopAction()->isEnabled());
        engine_->FinishSentence();
    }
    // The end of the last sentence is reported from the speech thread, so the reading is over only
    // some time after FinishSentence returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reader_->Reading(); }));
    EXPECT_EQ(MarkedTexts(kStory),
              (std::vector<QString>{kSentences[0], kSentences[1], kSentences[2], "<cleared>"}));
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    // A late word from the engine once the story is over says nothing more.
    engine_->FinishSentence();
    RoundTrip();
    // Still three sentences. The round trip comes first because a check made at once would pass
    // even if a fourth were on its way.
    EXPECT_EQ(Log().said.size(), kSentences.size());
    EXPECT_EQ(Log().callsOnTheWindowThread, 0) << "the engine was made and called on its own";
    EXPECT_EQ(Log().made, 1);
}

TEST_F(ReadAloudTest, StopEndsTheReadingClearsTheMarkAndTheNextReadingStartsAgain) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->ReadAction()->trigger();
    ASSERT_TRUE(Said(1));
    engine_->FinishSentence();
    ASSERT_TRUE(Said(2));

    // What the window shows is checked directly after the trigger, without a wait: Stop has to
    // clear the mark and switch the actions by itself. Only the stop given to the engine, on its
    // own thread, is waited for.
    reader_->StopAction()->trigger();
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_FALSE(reader_->Reading());
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.stops == 1; }));
    engine_->FinishSentence();  // the end of the sentence cut short, come late

    reader_->ReadAction()->trigger();
    // Two sentences were said before the stop, so the third in the log is the first of the new
    // reading.
    ASSERT_TRUE(Said(3));
    EXPECT_EQ(Log().said.back(), kSentences[0]);
    EXPECT_EQ(marks_.back(), kSpans[0]);
    // Had the late end been taken for the end of the new sentence, the reader would have gone on
    // to a fourth by the time the round trip is over.
    RoundTrip();
    EXPECT_EQ(Log().said.size(), 3u) << "the late end did not end the new reading's sentence";
}

TEST_F(ReadAloudTest, ANewStoryStopsTheOneBeingRead) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->Read();
    ASSERT_TRUE(Said(1));
    // The mark has to go at once, as its place was counted in the old text and would cover the
    // wrong words in the new one.
    reader_->SetStory("Next story.  Its end.");
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_FALSE(reader_->Reading());
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.stops == 1; }));
    reader_->Read();
    // The log still holds the sentence of the old story, so the new story's first sentence is the
    // second entry.
    ASSERT_TRUE(Said(2));
    EXPECT_EQ(Log().said.back(), "Next story.");
}

TEST_F(ReadAloudTest, AStoryWithoutSentenceMarksIsReadAsOneSentence) {
    const std::string story = "  the wombat sang all night long  ";
    MakeReader();
    reader_->SetStory(story);
    reader_->Read();
    ASSERT_TRUE(Said(1));
    engine_->FinishSentence();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reader_->Reading(); }));
    EXPECT_EQ(Log().said, std::vector<QString>{"the wombat sang all night long"});
    // The mark leaves out the two spaces at either end: it starts at 2 and is 30 long in a story
    // of 34 characters.
    EXPECT_EQ(MarkedTexts(story),
              (std::vector<QString>{"the wombat sang all night long", "<cleared>"}));
}

TEST_F(ReadAloudTest, ReadsOnlyOnceThereIsAStoryWithWordsInIt) {
    MakeReader();
    EXPECT_FALSE(reader_->ReadAction()->isEnabled());
    reader_->SetStory("   ");
    EXPECT_FALSE(reader_->ReadAction()->isEnabled());
    // Called directly, since a disabled action would never get this far: Read itself has to turn
    // down a story of spaces. The round trip afterwards gives a sentence said by mistake the time
    // to show up, and shows that the dialog opens without a story.
    reader_->Read();
    RoundTrip();
    EXPECT_TRUE(Log().said.empty());
    EXPECT_TRUE(marks_.empty());
    reader_->SetStory(kStory);
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_NE(reader_->ReadAction()->toolTip(), kNoSpeechEngine);
    EXPECT_TRUE(reader_->VoiceAction()->isEnabled());
}

TEST_F(ReadAloudTest, WithoutASpeechEngineTheActionsAreDisabledAndSayWhatToInstall) {
    MakeReader(std::make_unique<FakeEngine>(false));
    reader_->SetStory(kStory);
    // There is a story to read, so the action can be disabled only by the news that no engine was
    // found. That news comes from the speech thread, which is why the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reader_->ReadAction()->isEnabled(); }))
        << "the speech thread says that no engine is installed";
    EXPECT_EQ(reader_->ReadAction()->toolTip(), kNoSpeechEngine);
    EXPECT_FALSE(reader_->VoiceAction()->isEnabled());
    EXPECT_EQ(reader_->VoiceAction()->toolTip(), kNoSpeechEngine);
    EXPECT_FALSE(reader_->StopAction()->isEnabled());
    // Goes round the disabled action, to show that Read marks nothing and starts nothing without
    // an engine.
    reader_->Read();
    EXPECT_TRUE(marks_.empty());
    EXPECT_FALSE(reader_->Reading());
}

// How the engine fails during the first sentence, and what the first reading leaves behind by the
// time the engine has been restarted.
struct TroubleCase {
    const char* what;
    bool noticed;       // the engine says so at once, or it is found when next called
    bool restartHeals;  // the one restart brings it back
    std::vector<QString> said;
    std::vector<QString> failures;
};

TEST_F(ReadAloudTest, AnEngineInTroubleIsRestartedOnceAReadingAndReadAloudStaysToTryAgain) {
    const QString gone = "The speech server has stopped";
    // An engine that reports its own breakdown ends the reading, even if the restart then works.
    // One that went quietly is found out at the second sentence: if the restart helps, that
    // sentence is said after all and no failure is told. If not, the reading ends with one
    // failure.
    const std::vector<TroubleCase> cases{
        {"broke down, back after a restart", true, true, {kSentences[0]}, {gone}},
        {"broke down for good", true, false, {kSentences[0]}, {gone}},
        {"gone quietly, back after a restart", false, true, {kSentences[0], kSentences[1]}, {}},
        {"gone quietly for good", false, false, {kSentences[0]}, {gone}},
    };
    for (const TroubleCase& test : cases) {
        SCOPED_TRACE(test.what);
        marks_.clear();
        failures_.clear();
        MakeReader();
        reader_->SetStory(kStory);
        reader_->Read();
        ASSERT_TRUE(Said(1));
        engine_->GetInto(gone, test.noticed, test.restartHeals);
        // A quiet failure comes to light only at the next call, so the first sentence has to end
        // to make the reader ask for the second.
        if (!test.noticed) engine_->FinishSentence();
        // Two engines made means the first and its one restart. Only the counts are awaited here;
        // the contents are compared below, where a difference is printed in full.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Log().made == 2 && Log().said.size() == test.said.size() &&
                   failures_.size() == test.failures.size();
        }));
        EXPECT_EQ(Log().said, test.said);
        EXPECT_EQ(failures_, test.failures);
        const bool failed = !test.failures.empty();
        // Of the four cases only the quiet failure healed by a restart is still reading here. For
        // the others the Stop below comes when the reading is already over.
        EXPECT_EQ(reader_->Reading(), !failed);
        reader_->Stop();
        EXPECT_EQ(marks_.back(), std::nullopt);
        EXPECT_TRUE(reader_->ReadAction()->isEnabled()) << "the engine may be back next time";
        EXPECT_TRUE(reader_->VoiceAction()->isEnabled());
        // The tooltip carries the engine's reason exactly when a failure was told, though the
        // action stays enabled either way.
        EXPECT_EQ(reader_->ReadAction()->toolTip() == gone, failed);
        EXPECT_FALSE(reader_->StopAction()->isEnabled());

        // The next reading has its own one restart, and no more.
        reader_->Read();
        if (test.restartHeals) {
            // The new reading starts from the top on the same log: its first sentence is the
            // second entry in the first case and the third in the third.
            ASSERT_TRUE(Said(test.said.size() + 1));
            EXPECT_EQ(Log().said.back(), kSentences[0]);
            EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->ReadAction()->toolTip() != gone; }))
                << "the engine answers again";
        } else {
            // One failure from each of the two readings. Both cases that do not heal had told
            // exactly one before.
            ASSERT_TRUE(QTest::qWaitFor([&] { return failures_.size() == 2; }));
            // The first engine, the restart in the first reading and the restart in the second.
            // More would mean that a reading went on trying.
            EXPECT_EQ(Log().made, 3);
            EXPECT_FALSE(reader_->Reading());
            EXPECT_EQ(reader_->VoiceAction()->toolTip(), gone);
        }
        EXPECT_EQ(Log().callsInTrouble, 0);
    }
}

TEST_F(ReadAloudTest, VoiceAndSpeedOnAnEngineGoneOpensNothingAndCallsNothing) {
    MakeReader(
        std::make_unique<FakeEngine>(true, std::vector<SpeakerVoice>{{"Anna", QLocale()}}, "Anna"));
    // Neither noticed nor healed: the reader knows nothing of the trouble until the dialog asks
    // for the voices, and the restart brings no help.
    engine_->GetInto("gone", false, false);
    const auto shown = RunModal(
        [&] {
            reader_->VoiceAction()->trigger();
            // Waits for the failure instead of a dialog. The second function accepts a dialog only
            // should one open against expectation, so that the test does not hang on it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !failures_.empty(); }));
        },
        [](QDialog& dialog) { dialog.accept(); });
    EXPECT_FALSE(shown.opened);
    EXPECT_EQ(failures_, std::vector<QString>{"gone"});
    EXPECT_EQ(Log().callsInTrouble, 0);
    EXPECT_EQ(Log().made, 2) << "restarted once, and asked again";
    EXPECT_EQ(reader_->VoiceAction()->toolTip(), "gone");
}

TEST_F(ReadAloudTest, ASentenceTheEngineNeverFinishesStopsTheReadingWithAWord) {
    MakeReader();
    reader_->SetStory(kStory);
    reader_->Read();
    ASSERT_TRUE(Said(1));
    ASSERT_TRUE(sentenceTime_->Running());
    // Found from the sentence's length, here 11 code units, and the speed, here 0 for the usual
    // one. The second sentence, 15 units long, gets a limit of its own below.
    EXPECT_EQ(*sentenceTime_->Running(), SentenceTimeLimit(kSpans[0].length, 0));
    engine_->FinishSentence();
    ASSERT_TRUE(Said(2));
    EXPECT_EQ(*sentenceTime_->Running(), SentenceTimeLimit(kSpans[1].length, 0)) << "timed afresh";
    // The second sentence is never finished, so its countdown runs out. The reader has to end the
    // reading within this call, as the next checks do not wait.
    sentenceTime_->RunOut();
    EXPECT_FALSE(reader_->Reading());
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_EQ(failures_, std::vector<QString>{kEngineSilent});
    EXPECT_TRUE(reader_->ReadAction()->isEnabled()) << "it may answer next time";
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.stops == 1; }))
        << "told to stop, should it ever come to it";
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.made == 2; }))
        << "a new engine reads the next time";

    // Read to its end, or stopped, nothing is timed any more.
    reader_->Read();
    for (std::size_t sentence = 0; sentence < kSentences.size(); ++sentence) {
        // Two sentences were said before the time ran out, so this reading brings the count to 3,
        // 4 and 5.
        ASSERT_TRUE(Said(2 + sentence + 1));
        engine_->FinishSentence();
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reader_->Reading(); }));
    EXPECT_FALSE(sentenceTime_->Running());
    // Stopped at once, perhaps before the engine has said a word: even then no countdown may be
    // left running, or it would later report a failure for a reading that is over.
    reader_->Read();
    reader_->Stop();
    EXPECT_FALSE(sentenceTime_->Running());
    EXPECT_EQ(failures_.size(), 1u);
}

// The window never waits on the engine: a call held up for ever costs the reader its speech
// thread, once the answer is late, and a new one serves once the server is back.
TEST_F(ReadAloudTest, AnEngineThatHangsIsToldOnceForEachTryAndANewOneReadsOnceItIsBack) {
    MakeReader(std::make_unique<FakeEngine>(
        true, std::vector<SpeakerVoice>{{"Amy", QLocale(QLocale::English)}}, "Amy"));
    reader_->SetStory(kStory);
    // Held up before the first sentence, so the countdown for an answer is the one that matters
    // here, not the one for a sentence being spoken.
    engine_->Hang();
    reader_->Read();
    EXPECT_TRUE(reader_->Reading()) << "asked, and not waiting for the answer";
    ASSERT_TRUE(answerTime_->Running());
    EXPECT_EQ(*answerTime_->Running(), kAnswerTime);
    answerTime_->RunOut();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !failures_.empty(); }));
    EXPECT_EQ(failures_, std::vector<QString>{kEngineSilent});
    EXPECT_FALSE(reader_->Reading());
    EXPECT_EQ(marks_.back(), std::nullopt);
    EXPECT_TRUE(reader_->ReadAction()->isEnabled());
    EXPECT_EQ(reader_->ReadAction()->toolTip(), kEngineSilent);

    // Voice and speed waits no more than reading does, and opens nothing.
    const auto shown = RunModal(
        [&] {
            reader_->VoiceAction()->trigger();
            // Inside a lambda an ASSERT leaves only the lambda, not the test. It still keeps the
            // next line from running out a countdown that was never started.
            ASSERT_TRUE(answerTime_->Running());
            answerTime_->RunOut();
            EXPECT_TRUE(QTest::qWaitFor([&] { return failures_.size() == 2; }));
        },
        [](QDialog& dialog) { dialog.accept(); });
    EXPECT_FALSE(shown.opened);
    EXPECT_EQ(failures_.size(), 2u);
    // The engine of the first thread, one made after the reading was given up and one after the
    // dialog was.
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.made == 3; }))
        << "each thread held up is given up";

    // Lets new calls through, while the calls already held up stay so until LetGo below. The
    // reading in between shows that the new thread does not depend on the old ones ending.
    engine_->ComeBack();
    reader_->Read();
    ASSERT_TRUE(Said(1));
    EXPECT_EQ(Log().said.back(), kSentences[0]);
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return reader_->ReadAction()->toolTip() != kEngineSilent;
    })) << "the engine answers again";

    // The calls held up go on at last: their answers, come too late, are heard no more.
    engine_->LetGo();
    // Three engines were made and two were given up, so only the one now reading may be left.
    ASSERT_TRUE(QTest::qWaitFor([this] { return engine_->Alive() == 1; }))
        << "the threads given up end once the engine lets them go";
    // The new reading is still in its first sentence. Going on to the second, with no further
    // failure, shows that the late answers did not disturb it.
    engine_->FinishSentence();
    ASSERT_TRUE(Said(2));
    RoundTrip();
    EXPECT_EQ(failures_.size(), 2u);
    EXPECT_EQ(Log().callsOnTheWindowThread, 0);
}

TEST(SentenceTimeLimit, GrowsWithTheSentenceAndWhenReadSlowly) {
    using std::chrono::milliseconds;
    EXPECT_GE(SentenceTimeLimit(1, 0), milliseconds(3000)) << "time for the engine to start";
    // The 360 characters more take 24 seconds at 15 characters a second, and the limit has to grow
    // by more than 40, which leaves a slow voice well over half as much time again.
    EXPECT_GT(SentenceTimeLimit(400, 0), SentenceTimeLimit(40, 0) + milliseconds(40000))
        << "a long sentence, read at some 15 characters a second, has room";
    // Multiplied before it is divided, as the durations hold whole milliseconds: 19 / 10 worked
    // out first would be 1 and ask for hardly anything.
    EXPECT_GT(SentenceTimeLimit(100, -1), SentenceTimeLimit(100, 0) * 19 / 10) << "half speed";
    // A faster speed does not shorten the limit, so a reading at full speed has at least the time
    // of a usual one.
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
    // Both German voices come first, but Austria stands before Germany although the desktop is set
    // to Germany: only the language is favoured, and countries go by name. Abe comes before Zed
    // within one country. Cerys names no country, and QLocale fills in the United Kingdom for
    // Welsh.
    for (const SpeakerVoice& voice : OrderVoices(voices, desktop))
        labels.push_back(VoiceLabel(voice));
    EXPECT_EQ(labels,
              (std::vector<QString>{
                  "German (Austria) \u2013 Greta", "German (Germany) \u2013 Anna",
                  "English (United Kingdom) \u2013 Abe", "English (United Kingdom) \u2013 Zed",
                  "English (United States) \u2013 Amy", "Welsh (United Kingdom) \u2013 Cerys"}));
}

// `spoken` is empty when neither the interface's language nor English is among those offered.
struct LanguageCase {
    const char* what;
    QLocale interface;
    std::vector<QLocale> offered;
    std::optional<QLocale> spoken;
};

TEST(SpeakingLanguage, IsTheInterfacesLanguageElseEnglishItsOwnCountryFirst) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale austrian(QLocale::German, QLocale::Austria);
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale manipuri(QLocale::Manipuri, QLocale::India);
    // The offers are listed so that taking the first match would fail: Swiss German finds Germany
    // behind Austria, and the C locale finds American English behind British. Austria is taken for
    // Swiss German only when Germany is not offered.
    const std::vector<LanguageCase> cases{
        {"the interface's country", austrian, {swiss, german, austrian, british}, austrian},
        {"the language's own country next", swiss, {austrian, german, american}, german},
        {"another country of it", swiss, {austrian, american}, austrian},
        {"English when the language is not offered", french, {manipuri, british, german}, british},
        {"the C locale: English", QLocale::c(), {manipuri, french, british, american}, american},
        {"no language at all", QLocale::c(), {manipuri, german}, std::nullopt},
    };
    for (const LanguageCase& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(SpeakingLanguage(test.offered, test.interface), test.spoken);
    }
}

// Under the C locale the engine would start in whichever language it lists first.
TEST_F(ReadAloudTest, UnderTheCLocaleTheEngineIsToldToSpeakEnglish) {
    // The default holds for the whole process and is what a plain QLocale() gives from then on, so
    // it is set before the reader is made.
    QLocale::setDefault(QLocale::c());
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    MakeReader(std::make_unique<FakeEngine>(
        true,
        std::vector<SpeakerVoice>{{"Bishnupriya Manipuri", QLocale(QLocale::Manipuri)},
                                  {"Amy", american},
                                  {"Abe", QLocale(QLocale::English, QLocale::UnitedKingdom)}},
        "Bishnupriya Manipuri"));
    reader_->SetStory(kStory);
    reader_->Read();
    ASSERT_TRUE(Said(1));
    // Neither the engine's current voice nor the first in its list decides: Manipuri is both, and
    // the American voice's language is chosen ahead of the British one.
    EXPECT_EQ(Log().language, american);
}

// `voiceTaken` is the voice the engine is told after OK, and is empty when it should be told none.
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
    // The first row moves only the slider, so the engine is told a speed and no voice, though the
    // list shows Amy. The second picks row 2, which is Cerys in the ordered list and not Amy, the
    // entry with that index in `voices`.
    const std::vector<VoiceDialogCase> cases{
        {"only the speed", -1, 4, std::nullopt},
        {"another voice", 2, 0, "Cerys"},
    };
    // No voice is Irish, so this default favours the English voices as a language without matching
    // the country of either.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Ireland));
    for (const VoiceDialogCase& test : cases) {
        SCOPED_TRACE(test.what);
        MakeReader(std::make_unique<FakeEngine>(true, voices, "Amy"));
        EXPECT_TRUE(InVoiceDialog([&](QDialog& dialog) {
            auto& list = Find<QComboBox>(dialog, "cboVoice");
            EXPECT_EQ(list.currentText(), "English (United States) \u2013 Amy");
            EXPECT_EQ(list.itemText(0), "English (United Kingdom) \u2013 Zed")
                << "the desktop's language first";
            EXPECT_EQ(list.itemText(2), "Welsh (United Kingdom) \u2013 Cerys");
            if (test.pick >= 0) list.setCurrentIndex(test.pick);
            Find<QSlider>(dialog, "sldSpeed").setValue(test.speed);
            dialog.accept();
        }));
        // OK reaches the engine on its own thread. The speed is told even when it is 0, as in the
        // second case, so its arrival can be awaited in both.
        ASSERT_TRUE(Until([](const SpeakerLog& log) { return log.rate.has_value(); }));
        EXPECT_EQ(Log().voice, test.voiceTaken);
        EXPECT_EQ(Log().rate, test.speed / 10.0);
    }
    // Put back, as the default would otherwise carry over into tests that run later in the same
    // process.
    QLocale::setDefault(QLocale::c());
}

TEST_F(ReadAloudTest, TheVoiceAndSpeedChosenAreUsedAndKeptForTheNextReader) {
    const std::vector<SpeakerVoice> voices{
        {"Anna", QLocale::c()}, {"Bert", QLocale::c()}, {"Cleo", QLocale::c()}};
    // Voices without a language are sorted by name alone, so rows 0, 1 and 2 of the list are Anna,
    // Bert and Cleo.
    MakeReader(std::make_unique<FakeEngine>(true, voices, "Anna"));
    EXPECT_TRUE(InVoiceDialog([this](QDialog& dialog) {
        EXPECT_EQ(Log().voice, std::nullopt) << "nothing chosen yet, so the engine keeps its own";
        EXPECT_EQ(Log().rate, std::nullopt);
        EXPECT_EQ(dialog.windowTitle(), "Voice and speed");
        Find<QComboBox>(dialog, "cboVoice").setCurrentIndex(1);
        // The slider counts in tenths: -5 becomes a rate of -0.5.
        Find<QSlider>(dialog, "sldSpeed").setValue(-5);
        dialog.accept();
    }));
    EXPECT_TRUE(Until([](const SpeakerLog& log) { return log.rate == -0.5; }));
    EXPECT_EQ(Log().voice, "Bert");

    // Cancelling the dialog keeps the last choice.
    EXPECT_TRUE(InVoiceDialog([](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "cboVoice").currentData(), "Bert");
        EXPECT_EQ(Find<QSlider>(dialog, "sldSpeed").value(), -5);
        // Picks Cleo and then cancels. The round trip below gives a wrongly applied choice time to
        // reach the engine before the voice is checked.
        Find<QComboBox>(dialog, "cboVoice").setCurrentIndex(2);
        dialog.reject();
    }));
    RoundTrip();
    EXPECT_EQ(Log().voice, "Bert");

    // A new engine with an empty log and Anna as its own voice, so Bert can only come from what
    // the first reader kept. No dialog is opened this time: reading alone has to bring the choice
    // back.
    MakeReader(std::make_unique<FakeEngine>(true, voices, "Anna"));
    reader_->SetStory(kStory);
    reader_->Read();
    ASSERT_TRUE(Said(1));
    EXPECT_EQ(Log().voice, "Bert") << "told before the first sentence";
    EXPECT_EQ(Log().rate, -0.5);
}

}  // namespace
}  // namespace zt
