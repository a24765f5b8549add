// Speed of the story core on large generated stories, and of the slow literal player beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/sentence_spacing.h"
#include "engine/story.h"
#include "engine/story_check.h"
#include "fileutil/story_file.h"
#include "loader/story_loader.h"
#include "tests/reference_story.h"
#include "tests/test_support.h"

namespace zt {
namespace {

// Every request is answered with this word.
const std::string kAnswer = "splendid";

// Keeps only the size of the finished story, and counts problems: a well-formed story shows none,
// so a count catches a generator fault. It serves the core as its view and the literal player as
// its controls and message boxes.
class AnsweringWindow : public StoryView,
                        public testing::ClassicControls,
                        public MessageBoxService {
  public:
    void ShowTitle(const std::string&) override {}
    void ShowAuthor(const std::string&) override {}
    void ShowRequest(const RequestOnShow&) override {}
    void ShowFinished(const FinishedStory& story) override { shownBytes_ = story.text.size(); }
    void ShowFontSize(double) override {}
    void Report(const StoryProblem&) override { ++problems_; }

    void SetTitleCaption(const std::string&) override {}
    void SetAuthorCaption(const std::string&) override {}
    void SetPromptCaption(const std::string&) override {}
    void SetResponseText(const std::string&) override {}
    void FocusResponse() override {}
    void SetStoryCaption(const std::string& text) override { shownBytes_ = text.size(); }
    void SetStoryFontSize(double) override {}
    MessageAnswer Show(const std::string&, const std::string&, MessageStyle) override {
        ++problems_;
        return MessageAnswer::Ok;
    }

    std::size_t ShownBytes() const { return shownBytes_; }
    int Problems() const { return problems_; }

  private:
    std::size_t shownBytes_ = 0;
    int problems_ = 0;
};

// Story lines of about 70 bytes totalling `bytes`: a request every ~100 bytes (one in four
// tagged), a repeat of an earlier tag every ~300 bytes, a sentence end every ~50 bytes.
std::vector<std::string> GenerateStoryLines(std::size_t bytes) {
    static const char* const kWords[] = {"the", "old",  "cat", "ran",   "over",  "a",  "hill",
                                         "and", "sang", "to",  "three", "geese", "in", "June"};
    std::mt19937 rng(42);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    std::vector<std::string> lines = {"Benchmark Tale", "A. Writer"};
    std::string tagged;
    std::string line;
    std::size_t total = 0;
    std::size_t sinceRequest = 0;
    std::size_t sinceRepeat = 0;
    std::size_t sinceMark = 0;
    while (total < bytes) {
        std::string piece = kWords[below(std::size(kWords))];
        if (sinceRequest >= 90 + below(20)) {
            const bool tag = below(4) == 0;
            const char digit = static_cast<char>('0' + below(10));
            piece = tag ? std::string("[an adjective/") + digit + ']' : "[a noun]";
            if (tag) tagged += digit;
            sinceRequest = 0;
        } else if (!tagged.empty() && sinceRepeat >= 280 + below(40)) {
            piece = {'{', tagged[below(tagged.size())], '}'};
            sinceRepeat = 0;
        }
        if (sinceMark >= 45 + below(10)) {
            piece += ".!?"[below(3)];
            sinceMark = 0;
        }
        piece += ' ';
        sinceRequest += piece.size();
        sinceRepeat += piece.size();
        sinceMark += piece.size();
        total += piece.size();
        line += piece;
        if (line.size() >= 70) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// Each size's story is written once, as CR LF lines, into a folder removed at exit.
class StoryFiles {
  public:
    ~StoryFiles() { std::filesystem::remove_all(folder_); }

    const std::string& PathFor(std::size_t bytes) {
        auto found = paths_.find(bytes);
        if (found != paths_.end()) return found->second;
        std::filesystem::create_directories(folder_);
        const std::string path = (folder_ / ("story" + std::to_string(bytes) + ".ztb")).string();
        std::ofstream file(path, std::ios::binary);
        for (const std::string& line : GenerateStoryLines(bytes)) file << line << "\r\n";
        return paths_.emplace(bytes, path).first->second;
    }

  private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("zt_bench_" + std::to_string(::getpid()));
    std::map<std::size_t, std::string> paths_;
};

StoryFiles& BenchStories() {
    static StoryFiles files;
    return files;
}

void ReportResult(benchmark::State& state, std::size_t bytes, const AnsweringWindow& window,
                  bool finished) {
    if (window.Problems() != 0 || !finished) state.SkipWithError("the story did not play cleanly");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

// Answers every request of `story`, engine or literal player; true when it ends finished.
template <typename Player>
bool AnswerToTheEnd(Player& story) {
    while (story.Status() == StoryStatus::AwaitingResponse) story.AcceptResponse(kAnswer);
    return story.Status() == StoryStatus::Finished;
}

// Times `play(window)`, which plays the story of `path` once and says whether it ended finished.
template <typename Play>
void TimePlays(benchmark::State& state, const std::string& path, Play play) {
    AnsweringWindow window;
    bool finished = true;
    for (auto _ : state) {
        finished = play(window) && finished;
        benchmark::DoNotOptimize(window.ShownBytes());
    }
    ReportResult(state, std::filesystem::file_size(path), window, finished);
}

const std::string& PathForRange(const benchmark::State& state) {
    return BenchStories().PathFor(static_cast<std::size_t>(state.range(0)));
}

void PlayStoryFromFile(benchmark::State& state) {
    const std::string& path = PathForRange(state);
    TimePlays(state, path, [&](AnsweringWindow& window) {
        Story story(window, LoadStorySource(path, "Benchmark Tale"));
        return AnswerToTheEnd(story);
    });
}
BENCHMARK(PlayStoryFromFile)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// The core alone, on lines already in memory: the file reading above is the difference.
void PlayStoryFromMemory(benchmark::State& state) {
    const std::string& path = PathForRange(state);
    const std::vector<std::string> fileLines =
        GenerateStoryLines(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string> lines(fileLines.begin() + 1, fileLines.end());
    TimePlays(state, path, [&](AnsweringWindow& window) {
        Story story(window, StorySource{"Benchmark Tale", path, lines});
        return AnswerToTheEnd(story);
    });
}
BENCHMARK(PlayStoryFromMemory)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// The literal player works on lines already in memory, so it is spared the file reading.
void PlayStoryLiterally(benchmark::State& state) {
    const std::string& path = PathForRange(state);
    const reference::StoryLines lines =
        GenerateStoryLines(static_cast<std::size_t>(state.range(0)));
    TimePlays(state, path, [&](AnsweringWindow& window) {
        reference::ReferenceStory story(window, window, "Benchmark Tale", path);
        story.LoadStory(lines);
        return AnswerToTheEnd(story);
    });
}
BENCHMARK(PlayStoryLiterally)
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// The joined story text, sentence marks as written, as one finished text.
void SpaceSentencesAlone(benchmark::State& state) {
    const std::vector<std::string> lines =
        GenerateStoryLines(static_cast<std::size_t>(state.range(0)));
    std::string text;
    for (std::size_t line = 2; line < lines.size(); ++line) text += ' ' + lines[line];
    for (auto _ : state) benchmark::DoNotOptimize(SpaceSentences(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(SpaceSentencesAlone)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// The story check from the file, the same work as PlayStoryFromFile at the same sizes: reading and
// decoding the lines, then every markup and its position.
void CheckStoryFromFile(benchmark::State& state) {
    const std::string& path = BenchStories().PathFor(static_cast<std::size_t>(state.range(0)));
    const std::size_t bytes = std::filesystem::file_size(path);
    bool clean = true;
    for (auto _ : state) {
        const auto read = ReadStoryFileLines(path);
        const auto* text = std::get_if<StoryFileLines>(&read);
        clean = clean && text != nullptr;
        if (text == nullptr) break;
        const std::vector<Diagnostic> found = CheckStory(text->lines);
        clean = clean && std::none_of(found.begin(), found.end(), [](const Diagnostic& d) {
                    return d.severity == Severity::Error;
                });
        benchmark::DoNotOptimize(found.data());
    }
    if (!clean) state.SkipWithError("the check found an error in a well-formed story");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
BENCHMARK(CheckStoryFromFile)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt

BENCHMARK_MAIN();
