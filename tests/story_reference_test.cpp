// The engine against the slow reference player on thousands of generated stories and responses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include "cli/json_lines.h"
#include "engine/sentence_spacing.h"
#include "engine/story.h"
#include "loader/story_loader.h"
#include "tests/reference_story.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using reference::ReferenceStory;
using reference::StoryLines;
using testing::ClassicWindow;
using testing::EffectLog;
using testing::EffectLogMessages;
using testing::EffectLogWindow;

// One thing the player does: a response typed and sent, a size button, or the window reopened.
struct Operation {
    // Kind decides how the text is read: a response passes it on as typed, a font step takes it as
    // a direction word, and a reload leaves it empty.
    enum class Kind { Response, Font, Reload } kind;
    std::string text;  // the response, or the size button's direction word
};

// One test case, complete in itself, so the same play can run once from memory and once from a
// file. The final line end matters just to the file run, since lines in memory have no endings.
struct GeneratedPlay {
    std::string title;
    StoryLines lines;  // nothing: the file is missing
    bool finalLineEnd = true;
    std::vector<Operation> script;
};

// Random stories over a small alphabet that meets the markup often: well-formed ones that play to
// their end, and noisy ones with stray brackets, braces, slashes and digits.
class StoryGenerator {
  public:
    // Equal seeds give equal sequences of plays with the same standard library, so a failing play
    // number can be reached again.
    explicit StoryGenerator(unsigned seed) : rng_(seed) {}

    // Builds the file first and the script last, because the script's length depends on how many
    // requests the lines ended up with. All draws come from one random stream, so adding or
    // dropping a draw here changes the plays that follow.
    GeneratedPlay Next() {
        GeneratedPlay play;
        play.title = Pick({"Tale", "A Night Out", "", " spaced ",
                           "\xC3\x9C"
                           "ber"});
        // About three plays in a hundred have no file. Returning before the lines are set leaves
        // them as nullopt, which is different from an empty list, the empty file.
        if (Chance(0.03)) {
            play.script = Script(3);
            return play;
        }
        // Both are per play: a digit left in the list from the previous story would let a clean
        // story repeat a response it never asked for.
        clean_ = Chance(0.4);
        tagged_.clear();
        std::vector<std::string> lines;
        // Below 5 the file is empty, from 5 to 9 it holds the title alone, and from 10 up it has
        // title, author and perhaps story lines. A shape of 7, for example, gives a file of one
        // line.
        const int shape = Uniform(0, 99);
        if (shape >= 5) lines.push_back(play.title);
        if (shape >= 10) lines.push_back(Pick({"", "   ", "Jo", " Ann Lee ", "\xC3\xA9mile"}));
        if (shape >= 10) {
            // A quarter of the full stories are long, up to 8 lines of 20 pieces, which gives room
            // for more than ten tagged requests.
            const bool longStory = Chance(0.25);
            const int lineCount = longStory ? Uniform(3, 8) : Uniform(0, 4);
            for (int i = 0; i < lineCount; ++i) lines.push_back(StoryLine(longStory ? 20 : 6));
        }
        // A last line without a line end still counts, unless it is empty.
        play.finalLineEnd = lines.empty() || lines.back().empty() || Chance(0.8);
        // Counts opening brackets rather than real requests, so stray ones and those inside a
        // prompt add to it. It is an estimate used for the script's length, and has to be taken
        // before the lines are moved away.
        int requests = 0;
        for (const std::string& line : lines) {
            requests += static_cast<int>(std::count(line.begin(), line.end(), '['));
        }
        play.lines = std::move(lines);
        // Half as many steps again as brackets, plus up to six, because some steps are blank
        // responses, size buttons or reloads. Five brackets give 7 to 13 steps.
        play.script = Script(requests * 3 / 2 + Uniform(0, 6));
        return play;
    }

  private:
    // Both ends are included, and low must not exceed high.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // The list must not be empty. Repeating an entry raises its odds: two empty strings among four
    // choices come up half the time.
    std::string Pick(std::initializer_list<const char*> choices) {
        return *(choices.begin() + Uniform(0, static_cast<int>(choices.size()) - 1));
    }
    std::string Spaces() { return std::string(static_cast<std::size_t>(Uniform(0, 2)), ' '); }
    // The result is one character, so high must stay within 0 to 9.
    std::string Digit(int high) {
        return std::string(1, static_cast<char>('0' + Uniform(0, high)));
    }

    // The length counts pieces, not bytes, and is at least one; a piece may take up to four bytes
    // in UTF-8. No piece holds a bracket, brace or slash, so a clean story can use this text
    // anywhere without creating markup by accident.
    std::string Literal(int maxLength) {
        std::string text;
        for (int n = Uniform(1, maxLength); n > 0; --n) {
            text += Pick({"a", "b", "Q", " ", " ", " ", "\t", ".", "!", "?", "\"", "3", "\xC3\xA9",
                          "\xE2\x82\xAC", "\xF0\x9F\x98\x80"});
        }
        return text;
    }

    // Writes one bracketed request, half of them with a slash and a digit from 0 to 3 at the end.
    // In a clean story the result is adjusted below so that it can be answered.
    std::string Request() {
        std::string body;
        switch (Uniform(0, 9)) {
            case 0:
                break;
            case 1:
                body = "   ";
                break;
            case 2:
                body = "a [b {c";  // brackets and braces inside a request are prompt text
                break;
            default:
                body = Literal(6);
        }
        if (Chance(0.5)) {
            // A digit is recorded just when it is written in the plain form, such as "ab/2",
            // because Repeat later draws from that record. The other branch makes near misses such
            // as "//2", "/12" or "/ 2", and a clean story never takes it.
            const std::string digit = Digit(3);
            if (clean_ || Chance(0.85)) {
                body += "/" + digit;
                tagged_ += digit;
            } else {
                body += Pick({"//", "/1", "/ ", " /"}) + digit;
            }
        }
        const std::string text = Spaces() + body + Spaces();
        // Empty, space-only and slash-and-digit requests are faults a clean story avoids.
        const std::size_t first = text.find_first_not_of(' ');
        // Text of nothing but spaces cannot carry a tag, so replacing it loses no recorded digit.
        // Returning here also means the next test never indexes with npos.
        if (clean_ && first == std::string::npos) return "[x]";
        // True when a slash and one character are all there is between the spaces. Putting a
        // letter in front keeps the tag, which is already recorded: " /2 " becomes "[a /2 ]".
        if (clean_ && text[first] == '/' && text.find_last_not_of(' ') == first + 1) {
            return "[a" + text + "]";
        }
        return "[" + text + "]";
    }

    // Writes a repeat in braces. A clean story draws its digit from the requests already written,
    // so the repeat comes after its request; with "12" recorded it may give "{2}", "{2x}" or
    // "{223}".
    std::string Repeat() {
        if (clean_) {
            // With nothing tagged yet, no repeat could be answered, so this piece adds nothing to
            // the line.
            if (tagged_.empty()) return "";
            const std::size_t which =
                static_cast<std::size_t>(Uniform(0, static_cast<int>(tagged_.size()) - 1));
            return "{" + tagged_.substr(which, 1) + Pick({"", "", "x", "23"}) + "}";
        }
        // Noisy repeats ignore the record. One in ten is empty, one in ten starts with something
        // other than a digit, and the rest may name a digit not yet tagged, including 4, which
        // Request never draws.
        switch (Uniform(0, 9)) {
            case 0:
                return "{}";
            case 1:
                return Pick({"{a}", "{\xC3\xA9}", "{\xF0\x9F\x98\x80x}", "{ 1}"});
            default:
                return "{" + Digit(4) + Pick({"", "", "x", "23"}) + "}";
        }
    }

    // Joins up to the given number of pieces; none gives an empty line. Of twenty draws, nine are
    // text, five requests, four repeats and two stray marks, and in a clean story those last two
    // become repeats.
    std::string StoryLine(int maxPieces) {
        std::string line;
        for (int n = Uniform(0, maxPieces); n > 0; --n) {
            const int kind = Uniform(0, 19);
            if (kind < 9) {
                line += Literal(8);
            } else if (kind < 14) {
                line += Request();
            } else if (kind < 18 || clean_) {
                line += Repeat();
            } else {
                // Stray pieces can join their neighbours: "[" followed by text and "]" makes a
                // request that is not in the record of tags.
                line += Pick({"[", "]", "{", "}", "/", "7", "[ ", "{ "});
            }
        }
        return line;
    }

    // Blank responses exercise the refusal to go on without an answer. The fixed list holds
    // sentence marks, inner spaces and text that looks like markup, which must be treated alike by
    // both players when it lands in the story.
    std::string ResponseText() {
        if (Chance(0.15)) return Pick({"", "   ", "\t"});
        if (Chance(0.5)) {
            return Pick({"huge", " nose ", "x.", "Dr. Who", "wow!", "3.5", "\xC3\xA9", "[a]", "{1}",
                         "a  b", "?"});
        }
        return Literal(6);
    }

    // Of a hundred steps about eight press a size button, two reopen the window and ninety
    // respond. The steps ignore where the story stands, so responses may also arrive after its
    // end.
    std::vector<Operation> Script(int length) {
        std::vector<Operation> script;
        for (int i = 0; i < length; ++i) {
            const int kind = Uniform(0, 99);
            if (kind < 8) {
                script.push_back({Operation::Kind::Font,
                                  Pick({"Big", "BIG", "big", "Small", "small", "bigger", ""})});
            } else if (kind < 10) {
                script.push_back({Operation::Kind::Reload, ""});
            } else {
                script.push_back({Operation::Kind::Response, ResponseText()});
            }
        }
        return script;
    }

    // Shared by all plays: play n comes out the same only if the n plays before it were generated
    // too.
    std::mt19937 rng_;
    bool clean_ = false;
    std::string tagged_;  // digits of the tagged requests written so far
};

// The bars around each line make leading and trailing spaces visible in a failure message.
std::string Describe(const GeneratedPlay& play) {
    std::ostringstream out;
    out << "title: " << play.title << "\nfile:";
    if (!play.lines) out << " (missing)";
    for (const std::string& line : play.lines.value_or(std::vector<std::string>{})) {
        out << "\n  |" << line << "|";
    }
    out << "\nfinal line end: " << play.finalLineEnd << "\nscript:";
    for (const Operation& operation : play.script) {
        switch (operation.kind) {
            case Operation::Kind::Response:
                out << "\n  response |" << operation.text << "|";
                break;
            case Operation::Kind::Font:
                out << "\n  font " << operation.text;
                break;
            case Operation::Kind::Reload:
                out << "\n  reload";
                break;
        }
    }
    return out.str();
}

// What a play reached, so that the test can tell the generator covers the rules it should.
using Coverage = std::map<std::string, int>;

// Adds at most one per rule for each run, however often the message appears. The rules are
// recognised by their wording, so rewording a message drops its count and fails the coverage check
// at the end of the test.
void CountCoverage(const EffectLog& log, int maxTagCount, Coverage& coverage) {
    static const std::pair<const char*, const char*> kMarkers[] = {
        {"code 1", "without a corresponding closing bracket"},
        {"code 2", "two brackets with any intervening"},
        {"code 3", "containing only a reference ID"},
        {"code 4", "without a corresponding closing brace"},
        {"code 5", "two braces with any intervening"},
        {"code 6", "no corresponding previous response"},
        {"blank story", "The story contains no text."},
        {"open failure", "Error opening the game file"},
        {"empty response", "Enter a response"},
        {"finished", "finished: "},
    };
    for (const auto& [name, marker] : kMarkers) {
        for (const std::string& effect : log) {
            if (effect.find(marker) != std::string::npos) {
                ++coverage[name];
                break;
            }
        }
    }
    if (maxTagCount > 10) ++coverage["more than ten tags"];
}

// The first difference between two effect logs, or "" when they agree.
std::string FirstDifferentEffect(const EffectLog& engine, const EffectLog& reference) {
    // Runs to the end of the longer log, so an extra effect counts as a difference. With three
    // engine effects and two reference ones, the third is compared with "(nothing)".
    for (std::size_t i = 0; i < std::max(engine.size(), reference.size()); ++i) {
        const std::string none = "(nothing)";
        const std::string& mine = i < engine.size() ? engine[i] : none;
        const std::string& theirs = i < reference.size() ? reference[i] : none;
        if (mine != theirs) {
            return "effect " + std::to_string(i) + ": engine |" + mine + "| reference |" + theirs +
                   "|";
        }
    }
    return "";
}

// The engine's lines for a file: everything after the title line.
std::optional<std::vector<std::string>> AuthorAndStoryLines(const StoryLines& file) {
    // A missing file stays missing and an empty one gives no lines; that second check also keeps
    // begin() + 1 within the list.
    if (!file) return std::nullopt;
    if (file->empty()) return std::vector<std::string>();
    return std::vector<std::string>(file->begin() + 1, file->end());
}

// The engine, started from lines in memory or from the story file through the loader, as one
// of the two players being compared.
class EnginePlayer {
  public:
    // Keeps a reference to the play, which must outlive this object.
    EnginePlayer(const GeneratedPlay& play, const std::string& path, bool fromFile)
        : play_(play), path_(path), fromFile_(fromFile) {}
    // Serves both the first load and a reload. The log and the window stay as they are, so effects
    // of successive loads line up in one log, as they do on the reference side.
    void Load() {
        story_.reset();
        if (fromFile_) {
            story_.emplace(view_, LoadStorySource(path_, play_.title));
        } else {
            const auto lines = AuthorAndStoryLines(play_.lines);
            StorySource source{play_.title, path_, std::nullopt};
            // Left unset for a missing file, so that the story can tell it from a file without
            // text.
            if (lines) source.text = *lines;
            story_.emplace(view_, std::move(source));
        }
    }
    // Valid only after Load. A reload replaces the story, so fetch it again for each step rather
    // than keeping the reference.
    Story& Core() { return *story_; }
    const EffectLog& Log() const { return log_; }

  private:
    const GeneratedPlay& play_;
    std::string path_;
    bool fromFile_;
    // The order of these members matters: the log is built before the window and messages that
    // write to it, those before the view, and the story last, so it is destroyed first.
    EffectLog log_;
    EffectLogWindow window_{log_};
    EffectLogMessages messages_{log_};
    ClassicWindow view_{window_, messages_, path_};
    std::optional<Story> story_;
};

class StoryReferenceTest : public ::testing::Test {
  protected:
    // All plays share one path, so the old file goes first; otherwise a play with a missing file
    // would read its predecessor's. Binary mode keeps the line ends exactly as written. Lines
    // "Tale" and "Jo" without a final line end give "Tale\r\nJo".
    void WriteStoryFile(const GeneratedPlay& play) const {
        std::filesystem::remove(path_);
        if (!play.lines) return;
        std::ofstream file(path_, std::ios::binary);
        const std::vector<std::string>& lines = *play.lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            file << lines[i];
            if (i + 1 < lines.size() || play.finalLineEnd) file << "\r\n";
        }
    }

    // Plays `play` through the engine and the reference player and returns the first difference
    // in what they showed, or "" if none. With `fromFile` the engine reads the story file.
    std::string FirstDifference(const GeneratedPlay& play, bool fromFile,
                                Coverage& coverage) const {
        // Must come before the engine loads; the file then stays in place for any reload in the
        // script.
        if (fromFile) WriteStoryFile(play);
        EnginePlayer engine(play, path_, fromFile);
        EffectLog referenceLog;
        EffectLogWindow referenceWindow(referenceLog);
        EffectLogMessages referenceMessages(referenceLog);
        ReferenceStory slow(referenceWindow, referenceMessages, play.title, path_);
        int maxTagCount = 0;

        std::string difference;
        // Compares the whole logs after each step, so the first difference is tied to the step
        // that caused it. The finished texts are compared only once the logs agree. Returns true
        // to go on.
        const auto compare = [&](const std::string& step) {
            maxTagCount = std::max(maxTagCount, slow.TagCount());
            std::string found = FirstDifferentEffect(engine.Log(), referenceLog);
            if (found.empty() && engine.Core().Finished() != slow.Finished()) {
                found = "finished text: engine |" + std::string(engine.Core().Finished()) +
                        "| reference |" + slow.Finished() + "|";
            }
            if (!found.empty()) difference = "after " + step + ":\n" + found;
            return difference.empty();
        };

        engine.Load();
        slow.LoadStory(play.lines);
        if (!compare("the load")) return difference;
        for (std::size_t i = 0; i < play.script.size(); ++i) {
            const Operation& operation = play.script[i];
            switch (operation.kind) {
                case Operation::Kind::Response:
                    engine.Core().AcceptResponse(operation.text);
                    slow.AcceptResponse(operation.text);
                    break;
                case Operation::Kind::Font:
                    // The engine takes the word as the JSON player's font command reads it.
                    engine.Core().ChangeFontSize(TypeSizeOfWord(operation.text));
                    // The reference gets the raw word, so the engine's reading of odd words such
                    // as "BIG" or "bigger" is compared as well.
                    slow.ChangeFontSize(operation.text);
                    break;
                case Operation::Kind::Reload:
                    engine.Load();
                    slow.LoadStory(play.lines);
                    break;
            }
            // Stops at the first difference, since later ones may merely follow from it. Steps are
            // numbered from one in the message.
            if (!compare("operation " + std::to_string(i + 1))) return difference;
        }
        // Reached only when the players agreed throughout, so the reference log stands for both.
        CountCoverage(referenceLog, maxTagCount, coverage);
        return "";
    }

    // Must be declared before the path, whose initialiser uses it.
    testing::TempDir dir_;
    std::string path_ = (dir_.Path() / "story.ztb").string();
};

TEST_F(StoryReferenceTest, EngineAndReferenceAgreeOnGeneratedStories) {
    StoryGenerator generator(20240611);
    Coverage coverage;
    for (int n = 0; n < 4000; ++n) {
        const GeneratedPlay play = generator.Next();
        // Every play from memory; one in eight also from its file, so the loader is compared too.
        for (const bool fromFile : {false, true}) {
            // Plays 0, 8, 16 and so on run twice, which makes 500 file runs beside the 4000 from
            // memory.
            if (fromFile && n % 8 != 0) continue;
            const std::string difference = FirstDifference(play, fromFile, coverage);
            if (!difference.empty()) {
                // FAIL leaves the test at once, so one differing play is reported and the coverage
                // is not checked.
                FAIL() << "play " << n << (fromFile ? " from its file" : "") << " differs "
                       << difference << "\n"
                       << Describe(play);
            }
        }
    }
    // A generator that stopped reaching one of these would leave that rule untested.
    for (const char* name :
         {"code 1", "code 2", "code 3", "code 4", "code 5", "code 6", "blank story", "open failure",
          "empty response", "finished", "more than ten tags"}) {
        // A rule that was never met has no entry, and the lookup then yields 0 and fails. The
        // names must match those that CountCoverage uses.
        EXPECT_GE(coverage[name], 20) << name;
    }
}

// Hand-worked cases that pin the literal rewrite itself, run on both implementations.
TEST(SentenceSpacingTest, MarkByMarkRewriteOnWorkedCases) {
    // The end of the text is the least obvious part: "." gains two spaces, " x! y? z." gains none
    // after its last mark, and " Hi! Bye. " loses its trailing space. A rule that treated all
    // final marks alike would fail here.
    const std::pair<const char*, const char*> kCases[] = {
        {"", ""},
        {"   ", "   "},
        {" No marks here ", " No marks here "},
        {" One. Two", " One.  Two"},
        {" One.   Two", " One.  Two"},
        {" Pi is 3.5 now.", " Pi is 3.5 now.  "},
        {" Wait... what", " Wait...  what"},
        {" He said \"Go.\" Then left", " He said \"Go.\" Then left"},
        {" a.b. c", " a.b.  c"},
        {" Hi! Bye. ", " Hi!  Bye."},
        {" x! y? z.", " x!  y?  z."},
        {" Why?  ", " Why?  "},
        {".", ".  "},
    };
    for (const auto& [text, spaced] : kCases) {
        // Checking each implementation against the written result catches a mistake they share,
        // which comparing them with each other cannot.
        EXPECT_EQ(reference::AddSentenceSpacingLiterally(text), spaced) << "|" << text << "|";
        EXPECT_EQ(SpaceSentences(text), spaced) << "|" << text << "|";
    }
}

TEST(SentenceSpacingTest, LinearSpacingEqualsMarkByMarkRewrite) {
    std::mt19937 rng(7);
    // Spaces and sentence marks fill six of the eleven entries, so marks often meet spaces,
    // quotes, digits or other marks.
    const std::string pieces[] = {"a", " ", " ", " ", ".", "!", "?", "\"", ")", "3", "\xC3\xA9"};
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 30);
    // The last texts are long: they gain more spaces than the first room made for them holds.
    for (int n = 0; n < 50020; ++n) {
        std::string text;
        // The length is drawn once per text: 0 to 30 pieces for the first 50000 texts, then 4000
        // pieces for the last 20.
        for (int i = n < 50000 ? length(rng) : 4000; i > 0; --i) text += pieces[piece(rng)];
        ASSERT_EQ(SpaceSentences(text), reference::AddSentenceSpacingLiterally(text))
            << "|" << text << "|";
    }
}

}  // namespace
}  // namespace zt
