// The story engine: starting a story, requests, tags and repeats, the reports, responses and type
// sizes; played from lines in memory, and through the loader where the file itself matters.
#include "engine/story.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <variant>

#include "common/app_values.h"
#include "engine/sentence_spacing.h"
#include "loader/story_loader.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::ClassicWindow;
using testing::Message;
using testing::RecordingMessages;
using testing::RecordingWindow;
using testing::StoryBytes;
using testing::TempDir;

// The catalogue's title, handed to the loader or put in the source apart from the story lines. The
// file's own first line may differ, and the tests expect this one to be shown.
const std::string kTitle = "Test Tale";
const std::string kEmptyResponseText =
    "Enter a response to the request and then click on the Next Response button to continue.";

// Wraps a fault's reason in the fixed text around it. Results are compared as whole strings, so
// the line break sequences and the spacing here must match the engine's message byte for byte.
std::string CorruptText(const std::string& reason) {
    return "The Zanytale file for \"" + kTitle + "\" is corrupt.\n\r\r" + reason +
           "\n\r\rPlease click on OK and then Exit and choose another Zanytale or fix the Zanytale "
           "with any text editor and rerun the program.";
}

// One story played through recorders: from lines in memory, or from a file through the loader.
class StoryTest : public ::testing::Test {
  protected:
    // Writes `fileBytes` as the story file and loads it as the play window does.
    void Load(const std::string& fileBytes) {
        // The path written becomes the path under test, so the reports expected later can be built
        // from path_. A test that needs another file sets path_ itself and calls Reload.
        path_ = dir_.Write("TALE.ZTB", fileBytes);
        Reload();
    }
    void Reload() {
        // The old story is gone before the file is read again. Constructing the new one already
        // starts play: it shows the title and plays up to the first request, a fault or the end.
        story_.reset();
        story_.emplace(view_, LoadStorySource(path_, kTitle));
    }
    // Plays the story lines under the author "Ann", straight from memory.
    void LoadText(const std::vector<std::string>& storyLines) {
        std::vector<std::string> lines = {"Ann"};
        lines.insert(lines.end(), storyLines.begin(), storyLines.end());
        // Kept in a member so that Replay can start the same lines again without a file.
        source_ = StorySource{kTitle, path_, lines};
        Replay();
    }
    void Replay() {
        story_.reset();
        story_.emplace(view_, source_);
    }
    // Types `text` into the response box and clicks Next Response.
    void Respond(const std::string& text) {
        // The box is filled as well as the text passed on, so a test can tell an accepted
        // response, after which the box is empty, from one refused or ignored, which leaves the
        // text standing.
        window_.response = text;
        story_->AcceptResponse(text);
    }
    void RespondAll(const std::vector<std::string>& responses) {
        for (const std::string& response : responses) Respond(response);
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Message& message : messages_.shown) texts.push_back(message.text);
        return texts;
    }

    TempDir dir_;
    std::string path_ = dir_.PathOf("TALE.ZTB");
    RecordingWindow window_;
    RecordingMessages messages_;
    // Declared after the recorders and the path it is built from, and before the story that plays
    // into it, since members are built in this order and destroyed in reverse. Tests that need a
    // fresh window assign a new RecordingWindow to window_, which keeps the object the view writes
    // to.
    ClassicWindow view_{window_, messages_, path_};
    StorySource source_;
    std::optional<Story> story_;
};

struct PlayCase {
    std::string story;
    std::vector<std::string> responses;
    std::vector<std::string> prompts;
    // The text after the sentence spacing. It starts with a space because each story line is
    // joined on with one in front.
    std::string finished;
};

TEST_F(StoryTest, PlaysRequestsTagsAndRepeatsToTheFinishedText) {
    // Outer spaces are trimmed from a request and from an answer, so "[  an adjective/4  ]" asks
    // for "an adjective" and "  huge " reads as "huge". A tag needs a slash directly before one
    // last digit: "[/12]" and "[a / 5]" are plain requests. A repeat goes by its first character,
    // so "{4xyz}" means tag 4. A request ends at the first "]", whatever stands before it.
    const std::vector<PlayCase> cases = {
        {"That man has a [an adjective] [a noun].",
         {"huge", "nose"},
         {"an adjective", "a noun"},
         " That man has a huge nose.  "},
        {"That man has a[an adjective][a noun].",
         {"huge", "nose"},
         {"an adjective", "a noun"},
         " That man has ahugenose.  "},
        {"[  an adjective/4  ] cat, {4} dog and {4} bird",
         {"  huge "},
         {"an adjective"},
         " huge cat, huge dog and huge bird"},
        {"[a/1] [b/1] {1}", {"x", "y"}, {"a", "b"}, " x y x"},
        {"[first/4] then {4xyz} end", {"one"}, {"first"}, " one then one end"},
        {"No markup here at all", {}, {}, " No markup here at all"},
        {"[a noun /3] and {3}", {"cat"}, {"a noun "}, " cat and cat"},
        {"[7] [/12] [a / 5] [number 7]",
         {"a", "b", "c", "d"},
         {"7", "/12", "a / 5", "number 7"},
         " a b c d"},
        {"[a [b {c] rest", {"z"}, {"a [b {c"}, " z rest"},
        {"lone ] and } stay", {}, {}, " lone ] and } stay"},
        {"He said [a word]. Then", {"hi!"}, {"a word"}, " He said hi!.  Then"},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.story);
        // Prompts and the count of shown stories add up in the recorder, so each case needs a new
        // one. The messages are left to add up, as no case may show any.
        window_ = RecordingWindow();
        LoadText({c.story});
        RespondAll(c.responses);
        EXPECT_EQ(window_.prompts, c.prompts);
        EXPECT_EQ(story_->Status(), StoryStatus::Finished);
        EXPECT_EQ(window_.story, c.finished);
        EXPECT_EQ(window_.storyShownCount, 1);
        EXPECT_TRUE(messages_.shown.empty());
    }
}

TEST_F(StoryTest, LoadShowsTitleFromCatalogueAndAuthorAsRead) {
    // Only an author line that is empty or all spaces becomes "anonymous". Spaces around a real
    // name are kept.
    const std::vector<std::pair<std::string, std::string>> authors = {
        {"Ann", "Ann"}, {" Ann Bee ", " Ann Bee "}, {"   ", "anonymous"}, {"", "anonymous"}};
    for (const auto& [line, shown] : authors) {
        Load(StoryBytes({"Changed title in the file", line, "x"}));
        EXPECT_EQ(window_.title, kTitle);
        EXPECT_EQ(window_.author, shown);
    }
}

TEST_F(StoryTest, JoinsStoryLinesWithOneSpaceEach) {
    // The joined text is " [start]a", then " " for the empty line, then " b ". Before the answer
    // only the leading space has been played. Afterwards the two spaces before "b" and the one at
    // the end survive, because no sentence mark calls for spacing.
    LoadText({"[start]a", "", "b "});
    EXPECT_EQ(story_->Finished(), " ");
    Respond("x");
    EXPECT_EQ(window_.story, " xa  b ");
}

struct FaultCase {
    std::string story;
    // The answers needed to get play as far as the fault; empty when it stands before any request
    // is answered.
    std::vector<std::string> responses;
    std::string reason;
};

TEST_F(StoryTest, ReportsEachMalformedMarkupWithItsReason) {
    const std::string bracket =
        "The story contains an opening bracket \"[\" without a corresponding closing bracket "
        "\"]\".";
    const std::string brace =
        "The story contains an opening brace \"{\" without a corresponding closing brace \"}\".";
    const std::string noTag =
        "The story contains a reference ID number, but no corresponding previous response with "
        "that ID number. Specifically, {";
    // The reason quotes the markup as trimmed, so "[ /4 ]" is named as "[/4]". An unknown repeat
    // is named by its whole first character, which is two bytes for an accented letter. A tag
    // counts only once its request has been answered, so "{3}" before "[late/3]" is a fault.
    const std::vector<FaultCase> cases = {
        {"ends with [", {}, bracket},
        {"never [closed", {}, bracket},
        {"empty [] pair",
         {},
         "The story contains two brackets with any intervening request test.  "
         "That is, \"[]\"."},
        {"spaces [   ] only",
         {},
         "The story contains two brackets with any intervening request "
         "test.  That is, \"[]\"."},
        {"tag [ /4 ] only",
         {},
         "The story contains a set of brackets containing only a reference ID. Specifically,  "
         "[/4]."},
        {"ends with {", {}, brace},
        {"never {4 closed", {}, brace},
        {"empty {} pair",
         {},
         "The story contains two braces with any intervening reference ID "
         "nuumber.  That is, \"{}\"."},
        {"unknown {4}", {}, noTag + "4}."},
        {"letter {x}", {}, noTag + "x}."},
        {"whole character {\xC3\xA9t\xC3\xA9}", {}, noTag + "\xC3\xA9}."},
        {"[early/1] {2}", {"a"}, noTag + "2}."},
        {"before its tag {3} [late/3]", {}, noTag + "3}."},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.story);
        // The count of one below is for this case alone, so reports of the case before must go
        // first.
        messages_.shown.clear();
        LoadText({c.story});
        RespondAll(c.responses);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0], (Message{CorruptText(c.reason), "Zanytale File: " + path_,
                                               MessageStyle::Information}));
        EXPECT_EQ(story_->Status(), StoryStatus::Corrupt);
    }
}

TEST_F(StoryTest, AFaultHoldsTheStoryUpAndIsReportedAgainAfterEachResponse) {
    LoadText({"[a/1] one {1} two {9} three [b]"});
    Respond("x");
    // The repeat before the fault stays done; the text in front of the fault waits with it.
    EXPECT_EQ(story_->Finished(), " x one x");
    // Answers given while the story is stuck are still added to the text, directly after what was
    // played: "y" and "z" turn " x one x" into " x one xyz". Each also brings the same report
    // again, three in all.
    Respond("y");
    Respond("z");
    EXPECT_EQ(messages_.shown.size(), 3u);
    EXPECT_EQ(messages_.shown[2], messages_.shown[0]);
    EXPECT_EQ(story_->Finished(), " x one xyz");
    // Each time at the same markup: the story has not moved on past it.
    ASSERT_EQ(view_.problems.size(), 3u);
    for (const StoryProblem& problem : view_.problems) {
        const auto* fault = std::get_if<StoryFault>(&problem);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(std::tuple(fault->line, fault->column, fault->markup), std::tuple(3, 19, "{9}"));
    }
    // The request behind the fault is not prompted for, and the story is not shown as finished.
    EXPECT_EQ(window_.prompts, std::vector<std::string>{"a"});
    EXPECT_EQ(window_.storyShownCount, 0);
}

TEST_F(StoryTest, BlankStoryIsReportedOnlyAtItsEnd) {
    const std::string noText = CorruptText("The story contains no text.");
    // The last file ends before its author line: it is played as anonymous.
    for (const std::string& file :
         {StoryBytes({kTitle, "Ann"}), StoryBytes({kTitle, "Ann", "   ", ""}), std::string(),
          StoryBytes({kTitle})}) {
        // Both recorders are emptied for each file, so the counts below belong to one load.
        messages_.shown.clear();
        window_ = RecordingWindow();
        Load(file);
        EXPECT_EQ(window_.storyShownCount, 1);  // the text is shown first, then the report
        EXPECT_TRUE(window_.story.find_first_not_of(' ') == std::string::npos);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{noText});
    }
    EXPECT_EQ(window_.author, "anonymous");

    // A story that opens with a request has played nothing but a space when it first waits. That
    // must not count as blank, so the report has to wait for the end of the story.
    messages_.shown.clear();
    LoadText({"[first] word"});
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(window_.prompt, "first");
}

TEST_F(StoryTest, EmptyResponseIsRefusedWithAMessage) {
    LoadText({"a [word] b"});
    // Taken after the load, so that only the refusals count: each of the two brings the focus back
    // once. A response of spaces is refused like an empty one, and the text played stays at " a ".
    const int focusBefore = window_.focusCount;
    for (const char* empty : {"", "    "}) {
        Respond(empty);
        EXPECT_EQ(story_->Finished(), " a ");
    }
    EXPECT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0],
              (Message{kEmptyResponseText, MakerTitle, MessageStyle::Information}));
    EXPECT_EQ(window_.focusCount, focusBefore + 2);
    Respond("ok");
    EXPECT_EQ(window_.response, "");
    EXPECT_EQ(window_.story, " a ok b");
}

TEST_F(StoryTest, ResponsesAfterTheEndChangeNothing) {
    LoadText({"It was [a word]. End"});
    Respond("big");
    EXPECT_EQ(window_.story, " It was big.  End");
    // A copy, not a reference, so that the comparison after each late response would notice a
    // change in the story's own list.
    const std::vector<AnswerSpan> answers = story_->Answers();
    // The end of the story is looked at before the response is. Even an empty one gives
    // AlreadyFinished and not the message that asks for a response.
    for (const char* late : {"more words.", "", "  "}) {
        SCOPED_TRACE(late);
        view_.problems.clear();
        Respond(late);
        ASSERT_EQ(view_.problems.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<AlreadyFinished>(view_.problems[0]));
        EXPECT_EQ(story_->Status(), StoryStatus::Finished);
        EXPECT_EQ(story_->Finished(), " It was big.  End");
        EXPECT_EQ(story_->Answers(), answers);
    }
    EXPECT_EQ(window_.story, " It was big.  End");
    EXPECT_EQ(window_.storyShownCount, 1);
    EXPECT_EQ(window_.response, "  ");  // the typed text is left where it was
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoryTest, OpenFailureIsReportedAgainOnEveryResponse) {
    LoadText({"[a word]"});
    // Moves the type up one step before the failing load. If the size outlived the story, the
    // single step at the end of the test would give 12 and not 9.75.
    story_->ChangeFontSize(TypeSize::Larger);
    messages_.shown.clear();
    window_ = RecordingWindow();
    path_ = dir_.Folder() + "MISSING.ZTB";
    Reload();
    const Message failure{"Error opening the game file for \"" + kTitle +
                              "\".  Sorry.  Please click Done/Cancel and try another.",
                          MakerTitle, MessageStyle::Stop};
    EXPECT_EQ(messages_.shown, std::vector<Message>{failure});
    EXPECT_EQ(window_.title, kTitle);
    EXPECT_EQ(window_.author, "(author)");
    EXPECT_EQ(window_.prompt, "XXXXXXX");

    // With no file there is nothing to answer. The response repeats the failure, adds nothing to
    // the text and stays in the box.
    Respond("words");
    EXPECT_EQ(messages_.shown, (std::vector<Message>{failure, failure}));
    EXPECT_EQ(story_->Finished(), "");
    EXPECT_EQ(window_.response, "words");
    EXPECT_EQ(window_.storyShownCount, 0);
    story_->ChangeFontSize(TypeSize::Larger);
    EXPECT_EQ(window_.fontSize, 9.75) << "the type steps from the smallest size again";
}

TEST_F(StoryTest, ReloadStartsTheTagsAfresh) {
    LoadText({"[a/1] [b/2] {2}{1}"});
    RespondAll({"x", "y"});
    EXPECT_EQ(window_.story, " x y yx");
    view_.requests.clear();
    Replay();
    // A request is recorded as its text, its tag, its number and the number of requests in the
    // story. The first answer under a digit is the one kept, so tags left over from the first
    // playing would make the repeats read "yx" again.
    EXPECT_EQ(view_.requests, (std::vector<ClassicWindow::Request>{{"a", 1, 1, 2}}));
    RespondAll({"p", "q"});
    EXPECT_EQ(window_.story, " p q qp");
}

TEST_F(StoryTest, EveryLoadStartsFromACleanState) {
    // A finished story whose file turns corrupt before it is played again.
    Load(StoryBytes({kTitle, "Ann", "A [word/1] {1}."}));
    Respond("fine");
    ASSERT_EQ(story_->Status(), StoryStatus::Finished);
    story_->ChangeFontSize(TypeSize::Larger);
    // The same file now repeats a tag that it does not have. Had the answers of the finished story
    // survived, the text and the status would show it: play has to stop after " A fine", with the
    // space before the fault held back.
    Load(StoryBytes({kTitle, "Ann", "A [word/1] {2}."}));
    Respond("fine");
    EXPECT_EQ(story_->Status(), StoryStatus::Corrupt);
    EXPECT_EQ(story_->Finished(), " A fine");
    story_->ChangeFontSize(TypeSize::Larger);
    EXPECT_EQ(window_.fontSize, 9.75) << "the type steps from the smallest size again";
}

TEST_F(StoryTest, TagTablesGrowPastTen) {
    std::string text;
    std::vector<std::string> responses;
    // Twenty-five requests share the ten digits, so each digit is used two or three times. The
    // last has i = 24, which gives tag 4 and number 25 of 25. Digit 0 is answered by r0, r10 and
    // r20, and "{0}" must give r0.
    for (int i = 0; i < 25; ++i) {
        text += "[w/";
        text += std::to_string(i % 10);
        text += ']';
        responses.push_back('r' + std::to_string(i));
    }
    text += " {0}{9}{5}";
    LoadText({text});
    RespondAll(responses);
    ASSERT_EQ(view_.requests.size(), 25u);
    EXPECT_EQ(view_.requests.back(), (ClassicWindow::Request{"w", 4, 25, 25}));
    // Each repeat gives the first answer under its digit, not the latest.
    EXPECT_TRUE(window_.story.ends_with(" r0r9r5"));
    EXPECT_TRUE(messages_.shown.empty());
}

// The answer a tag keeps is the one given while its request was on show, not one before or after.
TEST_F(StoryTest, ATagKeepsTheAnswerToItsOwnRequest) {
    LoadText({"[plain] [tagged/1] [plain] {1}"});
    RespondAll({"a", "b", "c"});
    // A tag of -1 marks a request without one.
    EXPECT_EQ(view_.requests, (std::vector<ClassicWindow::Request>{
                                  {"plain", -1, 1, 3}, {"tagged", 1, 2, 3}, {"plain", -1, 3, 3}}));
    EXPECT_EQ(window_.story, " a b c b");
}

TEST_F(StoryTest, HandlesStoriesFarLongerThanSixteenBitPositions) {
    const std::string filler(40000, 'x');
    LoadText({filler + " [a word/1]", filler + " {1}."});
    Respond("end");
    // The leading space, the filler, " end", the joining space, the filler, " end." and the two
    // spaces after the last full stop: 80013 bytes in all. The repeat therefore lies well past
    // 65535.
    EXPECT_EQ(window_.story.size(), 1 + filler.size() + 4 + 1 + filler.size() + 5 + 2);
    EXPECT_TRUE(window_.story.ends_with(" end.  "));
}

TEST_F(StoryTest, DecodesOldEightBitStoriesAndKeepsUtf8) {
    // The encoding is settled line by line. The lone E9 is not UTF-8, so its line is converted,
    // while the next line is valid UTF-8 and stays as it is. The literals are split because "b"
    // and "e" would otherwise be read as part of the hex escape before them.
    Load(
        "Title\r\nAnn\r\nCaf\xE9 [a drink]\r\n\xC3\xBC"
        "ber\r\n");
    Respond("tea");
    EXPECT_EQ(window_.story,
              " Caf\xC3\xA9 tea \xC3\xBC"
              "ber");
}

TEST_F(StoryTest, FontSizeStepsThroughSixSizesAndClamps) {
    constexpr TypeSize kUp = TypeSize::Larger;
    constexpr TypeSize kDown = TypeSize::Smaller;
    struct FontCase {
        std::vector<TypeSize> presses;
        double points;
    };
    // The steps are 8.25, 9.75, 12, 13.5, 18 and 24. Presses past an end are not saved up: after
    // seven presses up, one down gives 18 at once, and two down from the smallest followed by one
    // up give 9.75.
    const std::vector<FontCase> cases = {
        {{kUp}, 9.75},
        {{kUp, kUp}, 12},
        {{kUp, kUp, kUp}, 13.5},
        {{kUp, kUp, kUp, kUp}, 18},
        {{kUp, kUp, kUp, kUp, kUp}, 24},
        {{kUp, kUp, kUp, kUp, kUp, kUp, kUp}, 24},
        {{kUp, kUp, kUp, kUp, kUp, kUp, kUp, kDown}, 18},
        {{kDown}, 8.25},
        {{kDown, kDown, kUp}, 9.75},
        {{kUp, kUp, kDown}, 9.75},
        {{kUp, kDown}, 8.25},
    };
    LoadText({"[a word]"});
    for (const FontCase& c : cases) {
        Replay();
        // Set after the replay, so the expected size can only come from the presses. A press at
        // the smallest size must therefore still tell the window 8.25.
        window_.fontSize = 0;
        for (const TypeSize press : c.presses) story_->ChangeFontSize(press);
        EXPECT_EQ(window_.fontSize, c.points) << c.presses.size() << " presses";
    }
    EXPECT_EQ(kSmallestStoryTypeSize, 8.25);
    EXPECT_EQ(kLargestStoryTypeSize, 24);
}

struct NumberingCase {
    std::vector<std::string> storyLines;
    std::vector<ClassicWindow::Request> requests;  // every request shown, all answered "w"
};

// Each request on show says which of how many it is: repeats are not requests, and a story
// that stops at a fault counts only the requests before it.
TEST_F(StoryTest, EachRequestShowsItsNumberAndHowManyThereAre) {
    // A request over two lines is joined with a space, so "[a" and "b]" ask for "a b". The count
    // is known from the first request on: "[a] [b] {7} [c]" says 2 from the start, as play cannot
    // get past "{7}".
    const std::vector<NumberingCase> cases = {
        {{"[a] [b/1] {1} [c]"}, {{"a", -1, 1, 3}, {"b", 1, 2, 3}, {"c", -1, 3, 3}}},
        {{"No requests at all"}, {}},
        {{"[x/1]{1}{1}[y/2]{2}"}, {{"x", 1, 1, 2}, {"y", 2, 2, 2}}},
        {{"[a", "b] [c/3]"}, {{"a b", -1, 1, 2}, {"c", 3, 2, 2}}},
        {{"[a] [b] {7} [c]"}, {{"a", -1, 1, 2}, {"b", -1, 2, 2}}},
        {{"[] [a]"}, {}},
        {{"[a] [b"}, {{"a", -1, 1, 1}}},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.storyLines[0]);
        view_.requests.clear();
        LoadText(c.storyLines);
        // The limit on turns ends the loop if a story goes on asking, so that the comparisons
        // below fail instead of the test hanging.
        for (int turn = 0; turn < 10 && story_->Status() == StoryStatus::AwaitingResponse; ++turn) {
            EXPECT_EQ(story_->RequestNumber(), turn + 1);
            Respond("w");
        }
        EXPECT_EQ(view_.requests, c.requests);
        EXPECT_EQ(story_->RequestCount(), static_cast<int>(c.requests.size()));
    }
}

struct SpanCase {
    std::string story;
    std::vector<std::string> responses;
    std::string unspaced;                   // the finished text before the sentence spacing
    std::vector<std::string> answers;       // each as it reads in the spaced text
    std::vector<std::string> repeats = {};  // each repeat's answer as it reads in the spaced text
};

// After the sentence spacing each answer's place still holds exactly that answer as it now
// reads; repeats of an answer are not answers, and have places of their own.
TEST_F(StoryTest, AnswerPlacesFollowTheSentenceSpacing) {
    // Answers far longer than the markup they replace make the story move as it is played.
    const std::string longAnswer = std::string(5000, 'a') + ". " + std::string(9000, 'b');
    // Spacing adds one byte within the long answer, 14002 to 14003. What follows it moves too, so
    // the later places must be shifted by every space added before them.
    const std::string longSpaced = std::string(5000, 'a') + ".  " + std::string(9000, 'b');
    // The spacing may lengthen or shorten an answer: "wow. ok" gains a space and "wow.   ok" loses
    // one. A space added after an answer that ends in a full stop belongs to the text around it,
    // so "stop." stays "stop.".
    const std::vector<SpanCase> cases = {
        {"He said [a word]. Then", {"wow. ok"}, " He said wow. ok. Then", {"wow.  ok"}},
        {"[a]", {"wow.   ok"}, " wow.   ok", {"wow.  ok"}},
        {"Caf\xC3\xA9 [a drink/1] and {1}. [a thing]!",
         {"th\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"},
         " Caf\xC3\xA9 th\xC3\xA9 and th\xC3\xA9. \xE6\x97\xA5\xE6\x9C\xAC!",
         {"th\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"},
         {"th\xC3\xA9"}},
        {"[a word]. [b]", {"end!", "x"}, " end!. x", {"end!", "x"}},
        {"[a] next", {"stop."}, " stop. next", {"stop."}},
        {"A.    [x] B.   [y]", {"p", "q"}, " A.    p B.   q", {"p", "q"}},
        {"[a]   . [b]",
         {"  \xF0\x9F\x98\x80?  ", "a"},
         " \xF0\x9F\x98\x80?   . a",
         {"\xF0\x9F\x98\x80?", "a"}},
        {"[a/1] {1}. {1}! [b]",
         {"x. y", "z"},
         " x. y x. y. x. y! z",
         {"x.  y", "z"},
         {"x.  y", "x.  y"}},
        {"[a/1]{1}", {"w"}, " ww", {"w"}, {"w"}},
        {"[a/1]. [b] {1}.",
         {longAnswer, "c"},
         " " + longAnswer + ". c " + longAnswer + ".",
         {longSpaced, "c"},
         {longSpaced}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.story);
        LoadText({c.story});
        RespondAll(c.responses);
        ASSERT_EQ(story_->Status(), StoryStatus::Finished);
        const std::string_view finished = story_->Finished();
        EXPECT_EQ(finished, SpaceSentences(c.unspaced));
        const std::vector<AnswerSpan>& spans = story_->Answers();
        EXPECT_EQ(view_.answers, spans) << "the finished story shows the same places";
        // Answer i answers request i + 1: one place for every request.
        EXPECT_EQ(static_cast<int>(spans.size()), story_->RequestCount());
        ASSERT_EQ(spans.size(), c.answers.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // Checked before the cut, because substr throws for a start past the end and silently
            // shortens a length that runs over it.
            ASSERT_LE(spans[i].start + spans[i].length, finished.size());
            EXPECT_EQ(finished.substr(spans[i].start, spans[i].length), c.answers[i]);
        }
        const std::vector<AnswerSpan>& repeats = story_->Repeats();
        ASSERT_EQ(repeats.size(), c.repeats.size());
        for (std::size_t i = 0; i < repeats.size(); ++i) {
            ASSERT_LE(repeats[i].start + repeats[i].length, finished.size());
            EXPECT_EQ(finished.substr(repeats[i].start, repeats[i].length), c.repeats[i]);
        }
    }
}

struct PlaceCase {
    std::vector<std::string> storyLines;
    MarkupFault fault;
    int line;
    int column;
    std::string markup;
};

// A fault is reported where it stands in the file, by line and character, with its markup as
// written; one left open shows only the rest of its own line, at most 40 characters of it. The
// finished text is written over the story already played: short answers leave room, and long
// ones make the story move, and neither moves the place reported.
TEST_F(StoryTest, AFaultIsReportedAtItsLineAndColumnInTheFile) {
    const std::string accents(50, 'x');
    // An opening bracket and 50 two-byte letters, of which the report may show 40 characters: the
    // bracket and 39 letters, 79 bytes. A limit counted in bytes would cut the text much earlier.
    std::string longOpen = "[";
    for (int i = 0; i < 50; ++i) longOpen += "\xC3\xA9";
    std::string shownOpen = "[";
    for (int i = 0; i < 39; ++i) shownOpen += "\xC3\xA9";
    const std::vector<PlaceCase> cases = {
        {{"fine [a]", "line two", "has [/4] here"}, MarkupFault::TagOnly, 5, 5, "[/4]"},
        {{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E [x/1] {2}"}, MarkupFault::NoSuchTag, 3, 11, "{2}"},
        {{"ok", "a [never closed", "next line"}, MarkupFault::OpenBracket, 4, 3, "[never closed"},
        {{"a {open", "b"}, MarkupFault::OpenBrace, 3, 3, "{open"},
        {{"[a", "b] []"}, MarkupFault::EmptyBrackets, 4, 4, "[]"},
        {{"", "", "", "x {} y"}, MarkupFault::EmptyBraces, 6, 3, "{}"},
        {{longOpen + " end"}, MarkupFault::OpenBracket, 3, 1, shownOpen},
        {{"  ", ""}, MarkupFault::BlankStory, 3, 1, ""},
        {{"[a] [b]", "[c] [d] \xC3\xA9 {7}"}, MarkupFault::NoSuchTag, 4, 11, "{7}"},
        {{"[a long request] \xC3\xA9\xC3\xA9\xC3\xA9 {7}"}, MarkupFault::NoSuchTag, 3, 22, "{7}"},
    };
    // 6000 bytes in 3000 characters, far more than any request in the table takes up.
    std::string longAnswer;
    for (int i = 0; i < 3000; ++i) longAnswer += "\xC3\xA9";
    for (const PlaceCase& c : cases) {
        for (const std::string& answer : {std::string("w"), longAnswer}) {
            SCOPED_TRACE(c.storyLines[0] + " answered with " + std::to_string(answer.size()) +
                         " bytes");
            view_.problems.clear();
            LoadText(c.storyLines);
            for (int turn = 0; turn < 10 && story_->Status() == StoryStatus::AwaitingResponse;
                 ++turn) {
                Respond(answer);
            }
            ASSERT_EQ(view_.problems.size(), 1u);
            const auto* fault = std::get_if<StoryFault>(&view_.problems[0]);
            ASSERT_NE(fault, nullptr);
            EXPECT_EQ(fault->fault, c.fault);
            EXPECT_EQ(std::pair(fault->line, fault->column), std::pair(c.line, c.column));
            EXPECT_EQ(fault->markup, c.markup);
        }
    }
}

TEST(SpaceSentencesTest, PutsTwoSpacesAfterEachSentenceEnd) {
    // A full stop, "!" or "?" counts only with spaces after it or at the end of the text, so "3.5"
    // and a mark before a quote or a bracket stay. Of "..." only the last is followed by spaces.
    // In "A! B." the "!" is handled after the full stop and is not at the end, so the two spaces
    // after "B." are trimmed again.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"One. Two", "One.  Two"},
        {"One.   Two", "One.  Two"},
        {"Pi is 3.5 now", "Pi is 3.5 now"},
        {"Wait... what", "Wait...  what"},
        {"He said \"Hi.\" Then", "He said \"Hi.\" Then"},
        {"(Yes.) No", "(Yes.) No"},
        {"End.", "End.  "},
        {"End.  ", "End.  "},
        {"A! B.", "A!  B."},
        {"A? B!  C.", "A?  B!  C."},
        {"a. b ", "a.  b"},
        {"", ""},
        {"   ", "   "},
        {" no marks  ", " no marks  "},
        // "?" is rewritten last and not at the end, so the end is trimmed.
        {" Dr. Who? Yes!", " Dr.  Who?  Yes!"},
        {" Dr. Who! Yes?", " Dr.  Who!  Yes?  "},
    };
    for (const auto& [text, spaced] : cases) EXPECT_EQ(SpaceSentences(text), spaced) << text;
}

}  // namespace
}  // namespace zt
