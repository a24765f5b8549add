// The start-up over a folder of 10,000 story files: the catalogue built and the main window shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "windows/main_window.h"

namespace {

constexpr int kStoryCount = 10000;

class SilentMessages : public zt::MessageBoxService {
  public:
    int Show(const std::string&, const std::string&, int) override { return zt::kAnswerOk; }
};

// A folder of short story files under the temporary folder, removed again when it goes.
class StoryFolder {
  public:
    explicit StoryFolder(int count)
        : path_(std::filesystem::temp_directory_path() / "zanytales-bench-stories") {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        for (int i = 0; i < count; ++i) {
            std::ofstream(path_ / ("STORY" + std::to_string(i) + ".ZTB"), std::ios::binary)
                << "Story number " << i
                << "\r\nQuorvane\r\nA [an adjective] [a noun/1] met {1}.\r\n";
        }
    }
    ~StoryFolder() { std::filesystem::remove_all(path_); }
    StoryFolder(const StoryFolder&) = delete;
    StoryFolder& operator=(const StoryFolder&) = delete;

    std::string Folder() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

void BM_StartUpOverTenThousandStories(benchmark::State& state) {
    const StoryFolder folder(kStoryCount);
    SilentMessages messages;
    for (auto _ : state) {
        zt::MainWindow window(
            folder.Folder(), [] { return 1; }, messages);
        window.show();
        QApplication::processEvents();  // lays the window out and paints it
    }
    state.counters["stories"] = kStoryCount;
}
BENCHMARK(BM_StartUpOverTenThousandStories)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
