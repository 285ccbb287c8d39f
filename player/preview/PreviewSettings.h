#pragma once

#include <cstddef>
#include <cstdint>

// The numbers live preview works with. The ports are the protocol's own, which the authoring tool
// relies on; hosts change them only to run several players on one machine (tests do). The limits
// keep a misbehaving sender from filling the device or holding the listener for ever.
struct PreviewSettings {
    // UDP port the command "idownloadandrun" arrives on (0: any free port, for tests).
    int listenPort = 55555;
    // UDP port of the sender that the answer goes to.
    int replyPort = 55556;
    // HTTP port of the sender that serves "files.list" and the book's files.
    int httpPort = 55580;

    // A transfer that cannot connect within this time, or receives no byte for this long, fails.
    long connectTimeoutSeconds = 10;
    long stallTimeoutSeconds = 30;

    size_t maxListBytes = size_t(1) << 20;
    size_t maxListLineBytes = size_t(4) << 10;
    uint64_t maxFileBytes = uint64_t(1) << 30;
    // All the bytes one download may bring, over all its files.
    uint64_t maxBookBytes = uint64_t(4) << 30;
};
