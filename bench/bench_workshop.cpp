// The workshop's check after an edit to a long story, beside the bare check of the same lines.
#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/story_check.h"
#include "windows/story_workshop.h"

namespace {

class SilentMessages : public zt::MessageBoxService {
  public:
    zt::MessageAnswer Show(const std::string&, const std::string&, zt::MessageStyle) override {
        return zt::MessageAnswer::Ok;
    }
};

// A well-formed story of about `bytes`: one sentence with two requests, over and over.
std::vector<std::string> LongStoryLines(std::size_t bytes) {
    std::vector<std::string> lines = {"Long Tale", "Quorvane"};
    std::size_t total = 0;
    for (int n = 0; total < bytes; ++n) {
        lines.push_back("Day " + std::to_string(n) + ": the [an adjective] cat sat on a [a noun].");
        total += lines.back().size() + 2;
    }
    return lines;
}

// The story as a file, removed again when it goes.
class StoryFile {
  public:
    explicit StoryFile(const std::vector<std::string>& lines)
        : path_(std::filesystem::temp_directory_path() / "zanytales-bench-workshop.ZTB") {
        std::ofstream file(path_, std::ios::binary);
        for (const std::string& line : lines) file << line << "\r\n";
    }
    ~StoryFile() { std::filesystem::remove(path_); }
    StoryFile(const StoryFile&) = delete;
    StoryFile& operator=(const StoryFile&) = delete;

    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

void BM_CheckLinesAlone(benchmark::State& state) {
    const std::vector<std::string> lines = LongStoryLines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zt::CheckStory(lines));
}
BENCHMARK(BM_CheckLinesAlone)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the story, then the check that the pause in typing runs:
// the lines taken from the editor, checked, the marks and the list brought up to date.
void BM_WorkshopRecheckAfterAnEdit(benchmark::State& state) {
    const StoryFile file(LongStoryLines(static_cast<std::size_t>(state.range(0))));
    SilentMessages messages;
    zt::StoryWorkshop workshop(file.Path(), messages, nullptr);
    auto* editor = workshop.findChild<QPlainTextEdit*>("txtStory");
    QTextCursor middle(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            middle.deletePreviousChar();
        } else {
            middle.insertText("x");
        }
        typed = !typed;
        workshop.Recheck();
    }
}
BENCHMARK(BM_WorkshopRecheckAfterAnEdit)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
