#pragma once

// SIGINT and SIGTERM end a run of lumeko-player cleanly: the handler only notes the signal, and
// the frame loop ends at the next frame, so that the trace is flushed and the screenshot written.
// A second signal of either kind stops the program at once, as if it had no handler.
class StopSignals {
  public:
    // Installs the handlers and keeps SDL from installing its own (which turn the signals into a
    // quit event that nothing reads in a headless run).
    static void install();
    // Puts back the handlers that were there before install().
    static void restore();
    // The signal that asked the run to stop, or 0.
    static int received();
};
