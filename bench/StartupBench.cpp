// Start-up, measured from the process start as a player sees it: the game binary is run with
// --startup-report (a fresh data folder each time), headless and in a window drawn by SDL's
// software renderer (offscreen video driver). Counters, seconds from the process start:
//   first_frame, first_game_frame ("02_Game" drawn), first_input_frame (the stage takes the aim);
//   prescribed_waits: the start-up's prescribed waits up to the first aim (frames, the consent
//   answer, the intro's 2 s, the loading scene's and the stage's pauses); waited: their wall time
//   as measured around each wait (headless frames advance a fixed clock, so there only their
//   frames' work, which counts as the wait it runs in); frame_pacing: a window's 60-a-second
//   frame cap sleeping outside those waits (the frame of a scene change, say); ours_between_waits:
//   first_input_frame minus first_frame, waited and frame_pacing, what the game itself does
//   between the first frame and the aim outside the waits; ours: the same from the process start
//   (first_frame included: loading the program, the window, the catalogue).

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {
std::string gameBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "brickvolley").string();
}

/// key=value pairs of the report's first line; empty when the run failed.
std::map<std::string, double> runReport(bool window) {
    std::string dir = (std::filesystem::temp_directory_path() / "bv_startup_bench_XXXXXX").string();
    if (!mkdtemp(dir.data())) return {};
    std::string env = window ? "env SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software " : "";
    std::string command = env + gameBinary() + (window ? "" : " --headless") +
                          " --startup-report --data-dir " + dir + " 2>/dev/null";
    std::map<std::string, double> values;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        if (fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            for (std::string word; words >> word;)
                if (size_t eq = word.find('='); eq != std::string::npos)
                    values[word.substr(0, eq)] = std::stod(word.substr(eq + 1));
        }
        while (fgets(line, sizeof line, pipe)) {
        }
        if (int status = pclose(pipe); !WIFEXITED(status) || WEXITSTATUS(status) != 0) values.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return values;
}

void BM_StartUpToFirstAim(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    std::map<std::string, double> sum;
    int runs = 0;
    for (auto _ : state) {
        auto values = runReport(window);
        if (values.empty()) {
            state.SkipWithError("the game did not reach its first aim");
            return;
        }
        for (const auto& [key, value] : values) sum[key] += value;
        ++runs;
    }
    for (const char* key : {"first_frame", "first_game_frame", "first_input_frame", "prescribed_waits",
                            "waited", "frame_pacing", "ours_between_waits", "ours"})
        state.counters[key] = runs > 0 ? sum[key] / runs : 0.0;
}
BENCHMARK(BM_StartUpToFirstAim)
    ->ArgName("software_window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
}  // namespace
