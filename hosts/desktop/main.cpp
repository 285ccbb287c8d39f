// lumeko-player: plays a book in a window, or headless under a script with a trace and screenshots.

#include "engine/platform/LeakCheckSupport.h"
#include "hosts/desktop/DesktopPlayer.h"
#include "hosts/desktop/PlayerOptions.h"

#include <cstdio>

int main(int argc, char** argv) {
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
    DesktopPlayer player(std::move(options));
    return player.run();
}
