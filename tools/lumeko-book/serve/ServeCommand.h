#pragma once

#include <string>
#include <vector>

// `lumeko-book serve BOOK --device ADDRESS`: the author's side of live preview. Serves the book's
// "files.list" and files over HTTP, tells the device to download them and prints the device's
// answer and each file as the device fetches it. Ends once the device has fetched the list and
// then asked for nothing more for a while.
class ServeCommand {
  public:
    // `args` are the words after "serve". Returns the exit status: 0 the device fetched the book;
    // 1 the device did not answer, refused or did not fetch; 2 bad arguments or a book that cannot
    // be opened or served.
    static int run(const std::vector<std::string>& args);
    static const char* usage();
};
