/*
 * Accepts one TCP connection at a time, reads the head of its request and passes the decoded
 * request to the caller's responder, which answers through the same connection. listen() must
 * succeed before serveOne(), which handles a single connection and is meant to be called again for
 * the next. The accepted socket belongs to a connection object local to serveOne(), so the answer
 * has to be complete when the responder returns.
 */
#include "tools/lumeko-book/serve/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// The size is tested before each read of up to 1024 bytes, so a head can grow to 8192 + 1024 =
// 9216 bytes and still be accepted if its blank line is in that last piece.
constexpr size_t kMaxRequestBytes = 8192;
// A peer that stops reading or writing for this long is given up.
constexpr int kPeerTimeoutSeconds = 30;

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    // A status without a case still goes out with its own number, as in "500 Error".
    default:
        return "Error";
    }
}

void setPeerTimeouts(int socket) {
    // The limit holds for each single recv or send, not for the whole exchange. Since connections
    // are served one after another, a silent peer would otherwise hold up those behind it.
    timeval limit{kPeerTimeoutSeconds, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// The request's head, up to its blank line; false when it does not come whole.
bool readHead(int socket, std::string& head) {
    char piece[1024];
    // The search covers all that has come so far, not just the last piece, so a blank line split
    // between two reads is still found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxRequestBytes) return false;
        const ssize_t got = ::recv(socket, piece, sizeof piece, 0);
        // 0 means that the peer closed its side, and a negative value an error or the timeout;
        // either way the head stays incomplete.
        if (got <= 0) return false;
        head.append(piece, size_t(got));
    }
    return true;
}

} // namespace

HttpConnection::HttpConnection(SocketHandle socket, std::string peer)
    : m_socket(std::move(socket)), m_peer(std::move(peer)) {}

bool HttpConnection::send(const void* bytes, size_t length) {
    const char* at = static_cast<const char*>(bytes);
    while (length > 0 && m_socket) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped.
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and by default
        // end the whole program.
        const ssize_t sent = ::send(m_socket.get(), at, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        length -= size_t(sent);
    }
    return length == 0;
}

bool HttpConnection::sendHead(int status, uint64_t length, std::string_view contentType) {
    // The receiver relies on Content-Length to know where the body ends, so the caller must then
    // send exactly `length` bytes.
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
                             "\r\nContent-Type: " + std::string(contentType) +
                             "\r\nContent-Length: " + std::to_string(length) +
                             "\r\nConnection: close\r\n\r\n";
    return send(head.data(), head.size());
}

bool HttpConnection::sendAnswer(int status, std::string_view body, std::string_view contentType) {
    return sendHead(status, body.size(), contentType) && send(body.data(), body.size());
}

bool HttpServer::listen(int port, std::string& why) {
    // The new socket stays local until bind and listen have both worked, so a failure leaves
    // m_socket and m_port as they were.
    SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) {
        why = std::strerror(errno);
        return false;
    }
    const int on = 1;
    // A server run again at once must not wait for the last run's connections to time out.
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), 8) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // Asks the system for the port in use, because with port 0 the number is chosen during bind.
    socklen_t length = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_socket = std::move(socket);
    return true;
}

bool HttpServer::decodePath(std::string_view target, std::string& path) {
    path.clear();
    for (size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            // Both digits must be there: "%41" at the end passes, as 0 + 2 is less than 3, but
            // "%4" does not.
            if (i + 2 >= target.size()) return false;
            unsigned value = 0;
            const char* digits = target.data() + i + 1;
            const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
            // from_chars stops at the first character that is no hex digit, so the end is checked
            // too; otherwise "%4g" would pass as 4.
            if (error != std::errc() || end != digits + 2) return false;
            c = static_cast<char>(value);
            i += 2;
        }
        if (c == '\0') return false;
        path += c;
    }
    return true;
}

bool HttpServer::serveOne(int timeoutMilliseconds, const Responder& responder) {
    pollfd ready{m_socket.get(), POLLIN, 0};
    if (::poll(&ready, 1, timeoutMilliseconds) <= 0) return false;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    SocketHandle socket(
        ::accept4(m_socket.get(), reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC));
    if (!socket) return false;
    setPeerTimeouts(socket.get());
    char peerText[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
    HttpConnection connection(std::move(socket), peerText);

    std::string head;
    HttpRequest request;
    request.peer = peerText;
    // A head that did not come whole leaves the line empty, so it finds no spaces and gets the
    // same 400 as a malformed line. "GET /book.xml HTTP/1.1" is cut at its two spaces into method
    // and target.
    const size_t lineEnd = readHead(connection.socket(), head) ? head.find("\r\n") : std::string::npos;
    const std::string line = lineEnd == std::string::npos ? "" : head.substr(0, lineEnd);
    const size_t space = line.find(' ');
    const size_t secondSpace = space == std::string::npos ? space : line.find(' ', space + 1);
    if (secondSpace == std::string::npos) {
        connection.sendAnswer(400, "cannot read the request\n");
        return true;
    }
    request.method = line.substr(0, space);
    std::string target = line.substr(space + 1, secondSpace - space - 1);
    // The query is cut off before decoding, so an escaped question mark stays in the name:
    // "/a%3Fb?x=1" becomes "a?b".
    target = target.substr(0, target.find('?'));
    if (target.empty() || target[0] != '/' || !decodePath(std::string_view(target).substr(1), request.path)) {
        connection.sendAnswer(400, "cannot read the request's path\n");
        return true;
    }
    // The method is passed on unjudged; refusing one is up to the responder.
    responder(request, connection);
    return true;
}
