// Start-up: the wall time of a headless lumeko-player process that shows the first page of the
// sample book and exits, beside a trivial program that opens an SDL offscreen window, draws one
// textured quad and exits (bench/startup/trivial_quad.cpp), the lower bound of any program that
// shows a picture through SDL and GLES2. The two processes run in turns, one of each per round.
// Argument 0: the player draws one frame; 1: it also writes that frame as its exit screenshot.

#include "SideBySide.h"
#include "Smoke.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kBinaryDir = LUMEKO_BINARY_DIR;
const std::string kSourceDir = LUMEKO_SOURCE_DIR;

// Runs the program to its end with its output thrown away; false unless it exits with 0.
bool run(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_FirstPageBesideTrivialProgram(benchmark::State& state) {
    const std::string scratch = kBinaryDir + "/bench-startup";
    std::filesystem::create_directories(scratch);
    std::vector<std::string> player = {kBinaryDir + "/hosts/desktop/lumeko-player",
                                       "--headless",
                                       "--frames",
                                       "1",
                                       "--storage",
                                       scratch + "/storage"};
    if (state.range(0) == 1) {
        player.push_back("--screenshot");
        player.push_back(scratch + "/first-page.png");
    }
    player.push_back(kSourceDir + "/books/sample");
    const std::vector<std::string> trivial = {kBinaryDir + "/bench/bench_trivial_quad"};
    SideBySide times;
    for (auto _ : state) {
        bool ok = true;
        times.addLowerBound(SideBySide::seconds([&] { ok = run(trivial) && ok; }));
        times.addMeasured(SideBySide::seconds([&] { ok = run(player) && ok; }));
        if (!ok) {
            state.SkipWithError("a program did not run to a clean exit");
            return;
        }
    }
    times.report(state, "first_page");
}

} // namespace

BENCHMARK(BM_FirstPageBesideTrivialProgram)
    ->ArgName("screenshot")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Smoke::rounds(20))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
