// The terminal player on one long word, in the story and typed as an answer, beside the floor of
// one read of the same bytes from the file and one write of them: the time per byte must stay
// the same from 1 to 50 MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/line_reader.h"
#include "cli/terminal_player.h"
#include "cli/terminal_text.h"

namespace zt {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// An output that keeps nothing and counts the bytes, as a fast terminal would take them.
class CountingSink : public std::streambuf {
  public:
    std::size_t Bytes() const { return bytes_; }

  protected:
    int_type overflow(int_type c) override {
        ++bytes_;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes_ += static_cast<std::size_t>(count);
        return count;
    }

  private:
    std::size_t bytes_ = 0;
};

// A story file under the temporary folder, removed with the benchmark.
class StoryFile {
  public:
    StoryFile(const std::string& name, const std::string& bytes)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + ".ZTB")) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~StoryFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Plays the story at `path` with `input` typed, wrapping at 80 columns; returns bytes printed.
std::size_t PlayStory(const std::string& path, const std::string& input) {
    std::istringstream in(input);
    CountingSink sink;
    std::ostream out(&sink);
    const auto reader = MakeStreamReader(in, out);
    RunTerminalStory(path, {*reader, out, [] { return std::size_t{80}; }});
    return sink.Bytes();
}

void ReportBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["MiB"] = static_cast<double>(bytes / kMiB);
}

// The floor: the story file read once into memory and its bytes written once to the sink.
void BM_ReadAndWriteFloor(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    const StoryFile story("floor", "Word\r\nAnn\r\n" + std::string(bytes, 'w') + "\r\n");
    for (auto _ : state) {
        std::ifstream file(story.Path(), std::ios::binary);
        std::string read(std::filesystem::file_size(story.Path()), '\0');
        file.read(read.data(), static_cast<std::streamsize>(read.size()));
        CountingSink sink;
        std::ostream(&sink).write(read.data(), static_cast<std::streamsize>(read.size()));
        benchmark::DoNotOptimize(sink.Bytes());
    }
    ReportBytes(state, bytes);
}

// One word of the story's own, shown cut into full lines.
void BM_TerminalStoryWord(benchmark::State& state) {
    UseUtf8Locale();
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    const StoryFile story("story-word", "Word\r\nAnn\r\n" + std::string(bytes, 'w') + "\r\n");
    for (auto _ : state) {
        const std::size_t printed = PlayStory(story.Path(), "\n");
        if (printed < bytes) state.SkipWithError("the word was not shown whole");
    }
    ReportBytes(state, bytes);
}

// One word typed as the answer, read, put into the story and shown.
void BM_TerminalAnswerWord(benchmark::State& state) {
    UseUtf8Locale();
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    const StoryFile story("answer-word", "Word\r\nAnn\r\nA [long word] here.\r\n");
    const std::string input = std::string(bytes, 'a') + "\n\n";
    for (auto _ : state) {
        const std::size_t printed = PlayStory(story.Path(), input);
        if (printed < bytes) state.SkipWithError("the answer was not shown whole");
    }
    ReportBytes(state, bytes);
}

BENCHMARK(BM_ReadAndWriteFloor)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalStoryWord)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalAnswerWord)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt

BENCHMARK_MAIN();
