// Temporary folders and story files for the tests.
#include "tests/test_support.h"

#include <atomic>
#include <iterator>
#include <random>
#include <sstream>

#include "wording/classic_wording.h"

namespace zt::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // The random number keeps test processes running at the same time apart. The counter keeps
    // folders of one process apart even if the random device repeats itself, and it is atomic so
    // that threads may make folders together.
    path_ = std::filesystem::temp_directory_path() /
            ("zanytales-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code the removal reports failure instead of throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // its path is returned. Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

std::string TempDir::MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
    return PathOf(relative);
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string_view StyleName(MessageStyle style) {
    switch (style) {
        case MessageStyle::Stop:
            return "stop";
        case MessageStyle::Information:
            return "information";
        case MessageStyle::Question:
            return "question";
        case MessageStyle::YesNoCancel:
            return "yes-no-cancel";
        case MessageStyle::KeepOrDiscard:
            return "keep-or-discard";
    }
    // Reached only by a value that is none of the enumerators. With no default case above, a
    // compiler can warn when a new style is left out.
    return "unknown";
}

void ClassicWindow::Report(const StoryProblem& problem) {
    problems.push_back(problem);
    // A blank story is reported at its end, within the step that finished it.
    const auto* fault = std::get_if<StoryFault>(&problem);
    // A fault that ends a step empties the answer box before its message shows, if an earlier step
    // of this load was shown. For a blank story a second call would empty and focus the box twice.
    if (fault != nullptr && fault->fault != MarkupFault::BlankStory) StepShown();
    if (const std::optional<WordedMessage> words = ClassicMessage(problem, {title_, path_})) {
        messages_.Show(words->text, words->title, words->style);
    }
    // After a refused answer the answer box has the focus again.
    if (std::holds_alternative<EmptyAnswer>(problem)) controls_.FocusResponse();
}

void EffectLogWindow::SetStoryFontSize(double points) {
    std::ostringstream line;
    // A stream writes 12 as "12" and 8.25 as "8.25", where std::to_string would pad both to six
    // decimals.
    line << "font: " << points;
    log_.push_back(line.str());
}

std::string StoryBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::size_t CountOf(std::string_view haystack, std::string_view text) {
    std::size_t count = 0;
    // The search resumes after the whole match, so overlapping matches count once: "aa" is found
    // once in "aaa".
    for (std::size_t pos = haystack.find(text); pos != std::string_view::npos;
         pos = haystack.find(text, pos + text.size())) {
        ++count;
    }
    return count;
}

}  // namespace zt::testing
