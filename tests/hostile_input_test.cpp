// Hostile input, small generated cases each with the outcome it must have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "catalogue/catalogue.h"
#include "cli/json_player.h"
#include "common/app_values.h"
#include "fileutil/story_file.h"
#include "loader/story_loader.h"
#include "tests/test_support.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

using testing::ClassicWindow;
using testing::Message;
using testing::RecordingMessages;
using testing::RecordingWindow;
using testing::StoryBytes;
using testing::TempDir;

// Descriptors a case keeps open while it is played, closed at the end of the test.
class HeldOpen {
  public:
    HeldOpen() = default;
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() {
        for (const int fd : fds_) ::close(fd);
    }
    void Hold(int fd) { fds_.push_back(fd); }

  private:
    std::vector<int> fds_;
};

struct HostileFile {
    const char* name;
    // Makes the file to play in `dir`, holding open whatever must stay open; returns its path.
    std::function<std::string(const TempDir& dir, HeldOpen& held)> make;
    OpenFailure failure;
};

// Only ordinary files of a sane size are played: anything else is refused at once, without
// reading it and without waiting on it, with the message any unopenable story gets. Nor is
// anything but an ordinary file read for its title or for the workshop.
TEST(HostileInputTest, StoryFilesThatCannotBePlayedAreRefusedAsUnopenable) {
    const std::vector<HostileFile> cases = {
        {"FIFO with a writer holding it open",
         [](const TempDir& dir, HeldOpen& held) {
             const std::string path = dir.PathOf("PIPE.ZTB");
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             // Opened for reading and writing, so the open neither waits nor fails; a title
             // waits in it, to be read by nothing.
             const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
             held.Hold(fd);
             EXPECT_EQ(::write(fd, "Pipe\r\n", 6), 6);
             return path;
         },
         OpenFailure::NotARegularFile},
        {"device", [](const TempDir&, HeldOpen&) { return std::string("/dev/null"); },
         OpenFailure::NotARegularFile},
        {"endless device", [](const TempDir&, HeldOpen&) { return std::string("/dev/zero"); },
         OpenFailure::NotARegularFile},
        {"sparse file one byte over the limit",
         [](const TempDir& dir, HeldOpen&) {
             const std::string path = dir.Write("HUGE.ZTB", StoryBytes({"Huge", "Ann", "[a]"}));
             std::filesystem::resize_file(path, kMaxStoryFileBytes + 1);
             return path;
         },
         OpenFailure::TooLarge},
        {"read error at the first line",
         [](const TempDir&, HeldOpen&) { return std::string("/proc/self/mem"); },
         OpenFailure::Unreadable},
        {"missing file", [](const TempDir& dir, HeldOpen&) { return dir.PathOf("NONE.ZTB"); },
         OpenFailure::NotFound},
    };
    const Message refused{
        "Error opening the game file for \"Tale\".  Sorry.  Please click "
        "Done/Cancel and try another.",
        MakerTitle, MessageStyle::Stop};
    for (const HostileFile& file : cases) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        HeldOpen held;
        const std::string path = file.make(dir, held);
        const StoryFile read = ReadStoryFile(path);
        EXPECT_EQ(read.failure, file.failure);
        EXPECT_FALSE(read.text.has_value());
        EXPECT_FALSE(DescribeOpenFailure(file.failure).empty());

        RecordingWindow window;
        RecordingMessages messages;
        ClassicWindow view(window, messages, path);
        const Story story(view, LoadStorySource(path, "Tale"));
        EXPECT_EQ(story.Status(), StoryStatus::NotLoaded);
        EXPECT_EQ(messages.shown, std::vector<Message>{refused});
        EXPECT_EQ(window.title, "Tale");
        EXPECT_EQ(window.author, "(author)");
        EXPECT_EQ(window.prompt, "XXXXXXX");

        if (file.failure == OpenFailure::NotARegularFile) {
            EXPECT_EQ(ReadStoryTitle(path), std::nullopt);
            const auto lines = ReadStoryFileLines(path);
            ASSERT_TRUE(std::holds_alternative<OpenFailure>(lines));
            EXPECT_EQ(std::get<OpenFailure>(lines), OpenFailure::NotARegularFile);
        }
    }
}

// Played directly, an endless device ends the JSON player cleanly with the open failure, before
// any command is read.
TEST(HostileInputTest, AnEndlessDevicePlayedDirectlyEndsCleanly) {
    std::istringstream in("{\"response\": \"x\"}\n");
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunJsonStory("/dev/zero", in, out, errors), 1);
    const std::string failure =
        "{\"event\":\"message\",\"failure\":\"not-a-regular-file\",\"path\":\"/dev/zero\","
        "\"reason\":\"unreadable\","
        "\"style\":16,\"text\":\"Error opening the game file for "
        "\\\"\\\".  Sorry.  Please click Done/Cancel and try another.\",\"title\":\"Quorvane\"}\n";
    EXPECT_EQ(out.str(), "{\"event\":\"title\",\"protocol\":4,\"text\":\"\"}\n" + failure);
    EXPECT_EQ(errors.str(), "");
}

struct RefusedCommand {
    const char* name;
    std::string line;
    std::string quoted;  // how the refusal quotes the line
};

// A refused command line is echoed short and defused, however long or strange it is, and play
// stops there with status 2.
TEST(HostileInputTest, JsonCommandLinesAreRefusedWithASafeShortEcho) {
    using namespace std::string_literals;
    const std::string huge = "{\"response\": \"" + std::string(4 << 20, 'w');
    const std::vector<RefusedCommand> cases = {
        {"malformed", "{\"response\": ", "\"{\\\"response\\\": \""},
        {"huge", huge, "\"{\\\"response\\\": \\\"" + std::string(186, 'w') + "\"\xE2\x80\xA6"},
        {"NUL after a command", "{\"response\":\"a\"}\0junk"s,
         "\"{\\\"response\\\":\\\"a\\\"}\\u0000junk\""},
        {"NUL in the answer", "{\"response\":\"a\0b\"}"s,
         "\"{\\\"response\\\":\\\"a\\u0000b\\\"}\""},
        {"control bytes", "\x1b]0;owned\a\x1b[2J\x9b\xC2\x9B\x7f",
         "\"\\u001b]0;owned\\u0007\\u001b[2J\xEF\xBF\xBD\\u009b\\u007f\""},
    };
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "[a] [b]"}));
    for (const RefusedCommand& command : cases) {
        SCOPED_TRACE(command.name);
        std::istringstream in("{\"response\": \"x\"}\n" + command.line +
                              "\n{\"response\": \"y\"}\n");
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(RunJsonStory(path, in, out, errors), 2);
        EXPECT_EQ(errors.str(),
                  "zanytales-cli: line 2 is not a command ({\"response\": TEXT}, {\"font\": "
                  "DIRECTION}, {\"reload\": true} or {\"again\": true}): " +
                      command.quoted + "\n");
        // The first answer was taken and the second request is on show; nothing followed.
        const std::string events = out.str();
        EXPECT_EQ(events.substr(events.rfind('\n', events.size() - 2) + 1),
                  "{\"count\":2,\"event\":\"prompt\",\"number\":2,\"text\":\"b\"}\n");
    }
}

}  // namespace
}  // namespace zt
