#pragma once

#include "player/preview/SocketHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One HTTP request as the server read it.
struct HttpRequest {
    std::string method;
    // The target's path without its leading '/', percent escapes decoded, query cut off.
    std::string path;
    // The IPv4 address the request came from, dotted decimal.
    std::string peer;
};

// An accepted connection: the responder writes its answer through it. The connection closes
// when it goes (every answer says "Connection: close").
class HttpConnection {
  public:
    HttpConnection(SocketHandle socket, std::string peer);

    const std::string& peer() const { return m_peer; }
    // Sends the status line and headers of an answer whose body is `length` bytes.
    bool sendHead(int status, uint64_t length, std::string_view contentType = "application/octet-stream");
    // Sends body bytes; false once the peer has gone.
    bool send(const void* bytes, size_t length);
    // A whole answer with a short body.
    bool sendAnswer(int status, std::string_view body, std::string_view contentType = "text/plain");
    // Gives up the connection at once (tests cut answers short with it).
    void close() { m_socket.reset(); }
    int socket() const { return m_socket.get(); }

  private:
    SocketHandle m_socket;
    std::string m_peer;
};

// A small HTTP/1.1 server for the author's side of live preview: GET requests, one connection at
// a time, each closed after its answer. A request that cannot be read (malformed, too long, not in
// time) is answered 400 without reaching the responder.
class HttpServer {
  public:
    using Responder = std::function<void(const HttpRequest& request, HttpConnection& connection)>;

    // Listens on all IPv4 addresses; `port` 0 takes a free one. false with the reason.
    bool listen(int port, std::string& why);
    int port() const { return m_port; }
    int socket() const { return m_socket.get(); }
    // Waits up to `timeoutMilliseconds` for a connection and serves it; false when none came.
    bool serveOne(int timeoutMilliseconds, const Responder& responder);

    // Decodes %XX escapes; false for a malformed escape or a decoded NUL.
    static bool decodePath(std::string_view target, std::string& path);

  private:
    SocketHandle m_socket;
    int m_port = 0;
};
