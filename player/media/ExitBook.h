#pragma once

// Asks the host to close the app; the last host call of the exit sequence.
class ExitBook {
  public:
    void exit();
};
