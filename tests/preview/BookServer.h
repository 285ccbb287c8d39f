#pragma once

#include "tools/lumeko-book/serve/HttpServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The authoring tool's side for tests: serves a book's files and its "files.list" over HTTP on a
// free port, from a thread of its own, and can misbehave per file the way networks and servers do.
class BookServer {
  public:
    enum class Behaviour {
        Serve,     // 200 and the bytes
        NotFound,  // 404 with a page of text
        Stall,     // accepts, then sends nothing until the client gives up
        CutShort,  // announces the whole file, sends half of it and closes
        WrongBytes // 200 with other bytes than the list's digest
    };

    BookServer();
    ~BookServer();

    int port() const { return m_server.port(); }
    // Adds or replaces a file; "files.list" lists the files in the order they were first added,
    // with their digests, unless setListText gave it.
    void setFile(const std::string& path, const std::string& bytes);
    void setListText(const std::string& text);
    void setBehaviour(const std::string& path, Behaviour behaviour);
    // Every answer waits this long first (a slow network to watch).
    void setDelaySeconds(double seconds);

    // Back to no files, no behaviours, no delay and no requests.
    void reset();

    // The paths asked for, in order.
    std::vector<std::string> requests() const;
    void clearRequests();
    std::string listText() const;

  private:
    void answer(const HttpRequest& request, HttpConnection& connection);

    HttpServer m_server;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_order;
    std::map<std::string, std::string> m_files;
    std::map<std::string, Behaviour> m_behaviours;
    std::string m_listText;
    bool m_listGiven = false;
    double m_delaySeconds = 0;
    std::vector<std::string> m_requests;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// The MD5 digest text of some bytes.
std::string digestOf(const std::string& bytes);
