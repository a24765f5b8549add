// Hostile input, small generated cases each with the outcome it must have.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/json_player.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::StoryBytes;
using testing::TempDir;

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
                  "DIRECTION} or {\"reload\": true}): " +
                      command.quoted + "\n");
        // The first answer was taken and the second request is on show; nothing followed.
        EXPECT_EQ(out.str().substr(out.str().rfind("{\"event\"")),
                  "{\"event\":\"prompt\",\"text\":\"b\"}\n");
    }
}

}  // namespace
}  // namespace zt
