// The desktop game beside plain Qt, side by side in one run: start-up over 10,000 stories against
// a plain window shown the same way, and the finished 1 MiB story painted, and a type-size step on
// it, against a middle request step of the same window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "windows/main_window.h"
#include "windows/play_window.h"

namespace {

constexpr int kStoryCount = 10000;
constexpr std::size_t kLongStoryBytes = 1 << 20;

class SilentMessages : public zt::MessageBoxService {
  public:
    zt::MessageAnswer Show(const std::string&, const std::string&, zt::MessageStyle) override {
        return zt::MessageAnswer::Ok;
    }
};

// A folder under the temporary folder, removed again when it goes.
class BenchFolder {
  public:
    explicit BenchFolder(const char* name) : path_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return (path_ / name).string();
    }
    std::string Folder() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StartUpOverTenThousandStories(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-desktop-start");
    for (int i = 0; i < kStoryCount; ++i) {
        folder.Write("STORY" + std::to_string(i) + ".ZTB",
                     "Story number " + std::to_string(i) + "\r\nQuorvane\r\nA [a noun] sat.\r\n");
    }
    SilentMessages messages;
    for (auto _ : state) {
        zt::MainWindow window(
            folder.Folder(), [] { return 1; }, messages);
        window.show();
        QApplication::processEvents();  // lays the window out and paints it
    }
    state.counters["stories"] = kStoryCount;
}
BENCHMARK(BM_StartUpOverTenThousandStories)
    ->Iterations(5)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// The floor: a plain main window holding a list of the same 10,000 titles, already in memory,
// built and shown the same way.
void BM_PlainQtWindowStart(benchmark::State& state) {
    QStringList titles;
    for (int i = 0; i < kStoryCount; ++i) titles << "Story number " + QString::number(i);
    for (auto _ : state) {
        QMainWindow window;
        auto* list = new QListWidget;
        list->setUniformItemSizes(true);
        list->addItems(titles);
        window.setCentralWidget(list);
        window.resize(563, 398);
        window.show();
        QApplication::processEvents();
    }
    state.counters["stories"] = kStoryCount;
}
BENCHMARK(BM_PlainQtWindowStart)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Plays `path` in a real play window and times `step`, run once the window is up, by hand.
void TimePlayStep(benchmark::State& state, const std::string& path,
                  const std::function<void(QDialog&)>& prepare,
                  const std::function<void(QDialog&)>& step) {
    SilentMessages messages;
    for (auto _ : state) {
        zt::PlayWindow play(path, "Bench", messages, nullptr);
        QTimer::singleShot(0, &play, [&] {
            while (!play.windowHandle()->isExposed()) QApplication::processEvents();
            prepare(play);
            play.grab();
            const Clock::time_point start = Clock::now();
            step(play);
            play.grab();  // the step is done once the whole window is painted with it
            state.SetIterationTime(SecondsSince(start));
            play.accept();
        });
        play.ShowModal();
    }
}

void Answer(QDialog& play) {
    play.findChild<QLineEdit*>("txtUser")->setText("word");
    play.findChild<QPushButton*>("cmdNext")->click();
}

std::string LongStory() {
    std::string text;
    while (text.size() < kLongStoryBytes) text += "The goose sat on the hill and sang. ";
    return "Long\r\nQuorvane\r\n" + text + "[a noun].\r\n";
}

void BM_MiddleRequestStep(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-middle-step");
    const std::string path =
        folder.Write("MID.ZTB", "Mid\r\nQuorvane\r\nA [noun] and a [verb] and a [colour].\r\n");
    TimePlayStep(state, path, Answer, Answer);
}
BENCHMARK(BM_MiddleRequestStep)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_FinishedLongStoryPainted(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-finished");
    const std::string path = folder.Write("LONG.ZTB", LongStory());
    TimePlayStep(
        state, path, [](QDialog&) {}, Answer);
    state.counters["bytes"] = static_cast<double>(kLongStoryBytes);
}
BENCHMARK(BM_FinishedLongStoryPainted)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_TypeStepOnFinishedLongStory(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-type-step");
    const std::string path = folder.Write("LONG.ZTB", LongStory());
    TimePlayStep(state, path, Answer,
                 [](QDialog& play) { play.findChild<QPushButton*>("cmdBig")->click(); });
    state.counters["bytes"] = static_cast<double>(kLongStoryBytes);
}
BENCHMARK(BM_TypeStepOnFinishedLongStory)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Opening the play window on a long story: from the click to the window shown with its first
// request, beside the plain window's start above.
void BM_OpenLongStory(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-open-long");
    std::string text;
    const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
    while (text.size() < bytes) text += "The goose sat on the [noun] and sang. ";
    const std::string path = folder.Write("LONG.ZTB", "Long\r\nQuorvane\r\n" + text + "\r\n");
    SilentMessages messages;
    for (auto _ : state) {
        zt::PlayWindow play(path, "Bench", messages, nullptr);
        const Clock::time_point start = Clock::now();
        QTimer::singleShot(0, &play, [&] {
            // A story past kStepInPlaceBytes is read in the background; its request comes after.
            while (!play.windowHandle()->isExposed() || play.Busy()) QApplication::processEvents();
            play.grab();
            state.SetIterationTime(SecondsSince(start));
            play.accept();
        });
        play.ShowModal();
    }
    state.counters["MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenLongStory)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The longest the event loop waits while the last answer of a long story is taken, from the click
// until the window is painted with the finished story: in place that is the whole step; a story
// past PlayWindow::kStepInPlaceBytes is finished in the background and only handed over in place.
void BM_LongestStallOnLastAnswer(benchmark::State& state) {
    const BenchFolder folder("zanytales-bench-last-answer");
    const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
    std::string text = "Long\r\nQuorvane\r\nOnce a [noun] ";
    text.reserve(bytes + 64);
    while (text.size() < bytes) text += "sat on the hill and sang.  It was late. ";
    const std::string path = folder.Write("LONG.ZTB", text + "\r\n");
    SilentMessages messages;
    double untilPainted = 0;
    for (auto _ : state) {
        zt::PlayWindow play(path, "Bench", messages, nullptr);
        QTimer::singleShot(0, &play, [&] {
            while (!play.windowHandle()->isExposed() || play.Busy()) QApplication::processEvents();
            play.grab();
            const auto& box = *play.findChild<QPlainTextEdit*>("lblText");
            const Clock::time_point start = Clock::now();
            Clock::time_point turn = start;
            double longest = 0;
            const auto endTurn = [&] {
                const Clock::time_point now = Clock::now();
                longest = std::max(longest, std::chrono::duration<double>(now - turn).count());
                turn = now;
            };
            Answer(play);
            endTurn();
            while (box.document()->isEmpty()) {
                QApplication::processEvents();
                endTurn();
            }
            play.grab();
            endTurn();
            untilPainted += SecondsSince(start);
            state.SetIterationTime(longest);
            play.accept();
        });
        play.ShowModal();
    }
    state.counters["MiB"] = static_cast<double>(state.range(0));
    state.counters["ms_until_painted"] =
        1000 * untilPainted / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LongestStallOnLastAnswer)
    ->Arg(1)
    ->Arg(9)
    ->Arg(11)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
