/*
 * Answers a test's HTTP requests with whatever book the test has set up. The setters run on the
 * test's thread and answer() on the server's own, so they share their fields under m_mutex.
 * answer() copies what it needs under that lock, then waits and sends without it, so a slow or
 * stalled answer does not hold up a setter. The list is built from the current files at each
 * request, unless a test gave its text.
 */
#include "BookServer.h"

#include "player/preview/FilesList.h"
#include "player/util/MD5.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>

std::string digestOf(const std::string& bytes) {
    return MD5String(reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned int>(bytes.size()))
        .get();
}

BookServer::BookServer() {
    std::string why;
    // Port 0 lets the system pick a free port, and listening starts before the thread does, so
    // port() is usable once the constructor returns.
    EXPECT_TRUE(m_server.listen(0, why)) << why;
    m_thread = std::thread([this] {
        while (!m_stopping)
            m_server.serveOne(20, [this](const HttpRequest& r, HttpConnection& c) { answer(r, c); });
    });
}

BookServer::~BookServer() {
    // The flag ends both the serving loop and a stalled answer, so it must be set before the join,
    // which would otherwise wait forever.
    m_stopping = true;
    m_thread.join();
}

void BookServer::reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_order.clear();
    m_files.clear();
    m_behaviours.clear();
    m_listText.clear();
    m_listGiven = false;
    m_delaySeconds = 0;
    m_requests.clear();
}

void BookServer::setFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_files.count(path)) m_order.push_back(path);
    m_files[path] = bytes;
}

void BookServer::setListText(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_listText = text;
    m_listGiven = true;
}

void BookServer::setBehaviour(const std::string& path, Behaviour behaviour) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_behaviours[path] = behaviour;
}

void BookServer::setDelaySeconds(double seconds) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_delaySeconds = seconds;
}

std::vector<std::string> BookServer::requests() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests;
}

void BookServer::clearRequests() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_requests.clear();
}

std::string BookServer::listText() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_listGiven) return m_listText;
    std::string text;
    for (const std::string& path : m_order)
        text += FilesList::line(path, digestOf(m_files.at(path)));
    return text;
}

void BookServer::answer(const HttpRequest& request, HttpConnection& connection) {
    // Must come before the guard below, because listText() locks the same non-recursive mutex.
    const std::string list = listText();
    std::string bytes;
    bool found = request.path == "files.list";
    Behaviour behaviour = Behaviour::Serve;
    double delay;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Noted before the delay, so requests() already shows a path whose answer is still waiting
        // or stalled.
        m_requests.push_back(request.path);
        if (found) bytes = list;
        if (auto it = m_files.find(request.path); !found && it != m_files.end()) {
            bytes = it->second;
            found = true;
        }
        if (auto it = m_behaviours.find(request.path); it != m_behaviours.end()) behaviour = it->second;
        delay = m_delaySeconds;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    if (!found || behaviour == Behaviour::NotFound) {
        connection.sendAnswer(404, "<html>no such file</html>\n", "text/html");
        return;
    }
    switch (behaviour) {
    case Behaviour::Stall:
        // Until the client hangs up (or the server stops).
        while (!m_stopping) {
            pollfd ready{connection.socket(), POLLIN, 0};
            char byte;
            // recv gives 0 when the client has closed and -1 on an error, and either ends the
            // stall; bytes that do arrive are dropped.
            if (::poll(&ready, 1, 20) > 0 && ::recv(connection.socket(), &byte, 1, 0) <= 0) break;
        }
        return;
    case Behaviour::CutShort:
        connection.sendHead(200, bytes.size());
        connection.send(bytes.data(), bytes.size() / 2);
        connection.close();
        return;
    case Behaviour::WrongBytes:
        // Changed before the head is sent, so the announced length fits and only the digest is
        // wrong.
        bytes = "not the listed " + bytes;
        break;
    default:
        break;
    }
    connection.sendHead(200, bytes.size());
    connection.send(bytes.data(), bytes.size());
}
