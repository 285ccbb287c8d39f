// lumeko-player: plays a book in a window, or headless under a script with a trace and screenshots.

#include "engine/platform/AllocatorTuning.h"
#include "engine/platform/LeakCheckSupport.h"
#include "hosts/desktop/DesktopPlayer.h"
#include "hosts/desktop/PlayerOptions.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Ends the process once the player has finished: everything a run writes (the trace, screenshots,
// the book's saved state) is written and closed by then, and what is left, handing the GL
// context, the sound device and every library back one by one, would wait for the GL driver's
// threads and the sound device's (tens of milliseconds) for nothing the process ends anyway. Under
// the address sanitizer the process ends the ordinary way so that its leak check runs.
[[noreturn]] void endProcess(int status) {
    std::fflush(nullptr);
    if (engine::kAddressSanitizer) std::exit(status);
    _exit(status);
}

} // namespace

int main(int argc, char** argv) {
    engine::AllocatorTuning::apply();
    engine::keepGLDriverForLeakCheck();
    PlayerOptions options;
    std::string error;
    if (!PlayerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "lumeko-player: %s\n(lumeko-player --help tells how to call it)\n",
                     error.c_str());
        return DesktopPlayer::kBadSetup;
    }
    if (options.help) {
        std::fputs(PlayerOptions::usage().c_str(), stdout);
        return DesktopPlayer::kClean;
    }
    int status = DesktopPlayer::kClean;
    {
        DesktopPlayer player(std::move(options));
        status = player.run();
    }
    endProcess(status);
}
