/*
 * Runs the author's end of a live preview from start to finish. Arguments are parsed into Options,
 * the book is digested into a file list, and the HTTP server is listening before the device gets
 * its command, so a device that starts fetching at once finds the port open. Only when the device
 * echoes the command does the serving loop start, handing each request to one Responder. That
 * Responder holds the state the loop reads to decide when to stop: whether the list went out and
 * how many files followed it. Progress goes to stdout, problems to stderr.
 */
#include "tools/lumeko-book/serve/ServeCommand.h"

#include "engine/base/TextEscape.h"
#include "player/book/BookStorage.h"
#include "player/preview/PreviewSettings.h"
#include "player/preview/UDPListener.h"
#include "tools/lumeko-book/serve/DeviceCommand.h"
#include "tools/lumeko-book/serve/HttpServer.h"
#include "tools/lumeko-book/serve/PreviewBookFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr int kFetched = 0;
constexpr int kNotFetched = 1;
constexpr int kCannotRun = 2;

using Clock = std::chrono::steady_clock;

// An empty book or device means "not given"; parse() checks both at the end. answerSeconds and
// fetchSeconds have no option and keep their defaults.
struct Options {
    std::string book;
    std::string device;
    PreviewSettings ports; // the protocol's ports unless changed
    double idleSeconds = 3;
    int answerSeconds = 5;
    int fetchSeconds = 30;
    double kibPerSecond = 0; // 0: as fast as the network goes
};

// Returns the exit status as well as printing, so run() can report and leave in one statement.
int badArguments(const std::string& problem) {
    std::fprintf(stderr, "lumeko-book: %s\n(lumeko-book --help tells how to call it)\n", problem.c_str());
    return kCannotRun;
}

// Accepts text only if strtod consumes all of it: "80x" stops at the x and is refused. Empty text
// needs its own test, because there strtod stops at the terminating zero and would look complete.
// The range test is written as a negated "inside", so NaN, which fails every comparison, is
// refused too.
std::optional<double> numberOf(const std::string& text, double low, double high, bool whole) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= low && value <= high)) return std::nullopt;
    // Runs after the range test, so the cast to an integer cannot overflow with the ranges in use.
    // 80.5 becomes 80, differs, and is refused.
    if (whole && value != double(int64_t(value))) return std::nullopt;
    return value;
}

// %g drops trailing zeros, so limits read as "65535" or "0.1" in messages; 1e9 reads as "1e+09".
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Reads the options; "" when they are usable, else the problem.
std::string parse(const std::vector<std::string>& args, Options& out) {
    struct Numeric {
        const char* name;
        double low, high;
        bool whole;
        std::function<void(double)> set;
    };
    // A new numeric option needs only a row here: name, inclusive range, whole or not, and the
    // field to set. The setters capture `out` by reference and are used only within this call.
    const Numeric numerics[] = {
        {"--device-port", 1, 65535, true, [&](double v) { out.ports.listenPort = int(v); }},
        {"--reply-port", 1, 65535, true, [&](double v) { out.ports.replyPort = int(v); }},
        {"--http-port", 1, 65535, true, [&](double v) { out.ports.httpPort = int(v); }},
        {"--idle", 0.1, 3600, false, [&](double v) { out.idleSeconds = v; }},
        {"--limit-rate", 1, 1e9, false, [&](double v) { out.kibPerSecond = v; }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const Numeric* numeric = nullptr;
        for (const Numeric& n : numerics)
            if (arg == n.name) numeric = &n;
        if (arg == "--device" || numeric) {
            if (i + 1 >= args.size()) return arg + " needs a value";
            // Takes the next word whatever it looks like, even one starting with '-', and moves
            // `i` past it so it is not read again as an option or a book. A repeated option
            // overwrites the earlier value.
            const std::string& value = args[++i];
            if (!numeric) {
                out.device = value;
                continue;
            }
            const std::optional<double> number = numberOf(value, numeric->low, numeric->high, numeric->whole);
            if (!number)
                return arg + " takes " + (numeric->whole ? "a whole number" : "a number") + " from " +
                       numberText(numeric->low) + " to " + numberText(numeric->high) + ", not \"" +
                       engine::printableText(value) + "\"";
            numeric->set(*number);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg + " for serve";
        } else if (!out.book.empty()) {
            return "one book at a time: both \"" + out.book + "\" and \"" + arg + "\" were given";
        } else {
            out.book = arg;
        }
    }
    if (out.book.empty()) return "serve needs a BOOK";
    if (out.device.empty()) return "serve needs --device ADDRESS (the device in preview mode)";
    return "";
}

void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    // Flushed per line so progress shows at once even when stdout is a pipe or a file.
    std::fflush(stdout);
}

// Serves one request of the device. Returns the path it fetched ("" for none).
class Responder {
  public:
    // Keeps references to `files` and `options`, so both must outlive it. The list text is built
    // once here, and each request for it gets the same bytes.
    Responder(const PreviewBookFiles& files, const Options& options, std::string device)
        : m_files(files), m_options(options), m_device(std::move(device)), m_list(files.listText()) {}

    void operator()(const HttpRequest& request, HttpConnection& connection) {
        // The escaped form is for messages only; lookups below use the path as received.
        const std::string shown = engine::printableText(request.path);
        // The book goes only to the device that was told to fetch it.
        if (request.peer != m_device) {
            connection.sendAnswer(403, "this preview is for another device\n");
            say("refused " + shown + " to " + request.peer + " (not the device)");
            return;
        }
        if (request.method != "GET") {
            connection.sendAnswer(405, "only GET\n");
            return;
        }
        if (request.path == "files.list") {
            if (sendBody(connection, m_list.data(), m_list.size(), "text/plain")) {
                m_listFetched = true;
                say("sent files.list (" + std::to_string(m_list.size()) + " bytes)");
            }
            return;
        }
        const PreviewBookFiles::File* file = m_files.find(request.path);
        if (!file) {
            connection.sendAnswer(404, "not a file of this book\n");
            say("not found: " + shown);
            return;
        }
        // The head goes out with the size recorded by collect(), so the body must not exceed it.
        // For a listed size of 1000 and pieces of 800 and 400 bytes, the second is cut to 200.
        connection.sendHead(200, file->size);
        uint64_t sent = 0;
        const bool whole = m_files.stream(*file, [&](const char* bytes, size_t length) {
            // A file that grew since it was listed is cut at its listed size.
            length = size_t(std::min<uint64_t>(length, file->size - sent));
            sent += length;
            return paced(connection, bytes, length);
        });
        // Both tests are needed. `sent` counts a piece before it goes out, so it can reach the
        // full size although the last send failed; and a file that shrank streams without error
        // but ends short.
        if (whole && sent == file->size) {
            // Counts transfers, not distinct files: one fetched twice counts twice, and files.list
            // is not included.
            ++m_filesSent;
            say("sent " + shown + " (" + std::to_string(sent) + " bytes)");
        } else {
            say("could not send " + shown + " whole (" + std::to_string(sent) + " of " +
                std::to_string(file->size) + " bytes)");
        }
    }

    bool listFetched() const { return m_listFetched; }
    int filesSent() const { return m_filesSent; }

  private:
    bool sendBody(HttpConnection& connection, const char* bytes, size_t length, const char* type) {
        return connection.sendHead(200, length, type) && paced(connection, bytes, length);
    }
    // Sends at most --limit-rate KiB a second, in small pieces, so a fast network can be watched.
    // Each piece waits for its moment since the first, so late wake-ups on a busy machine do not
    // add up.
    bool paced(HttpConnection& connection, const char* bytes, size_t length) {
        // Zero means no limit, and leaving here also keeps it out of the division below.
        if (m_options.kibPerSecond <= 0) return connection.send(bytes, length);
        const size_t piece = 1024;
        const Clock::time_point start = Clock::now();
        for (size_t at = 0; at < length; at += piece) {
            if (!connection.send(bytes + at, std::min(piece, length - at))) return false;
            // Time due for everything sent so far in this call. At 4 KiB a second, the first 1024
            // bytes wait until 0.25 s after `start`, the next until 0.5 s. The last piece waits
            // too, so consecutive calls for one file stay within the rate.
            const double kib = double(std::min(at + piece, length)) / 1024;
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(kib / m_options.kibPerSecond)));
        }
        return true;
    }

    const PreviewBookFiles& m_files;
    const Options& m_options;
    std::string m_device;
    std::string m_list;
    bool m_listFetched = false;
    int m_filesSent = 0;
};

// Serves until the device has fetched the list and then been quiet for the idle time.
int serveDevice(HttpServer& server, const Options& options, Responder& responder) {
    const Clock::time_point start = Clock::now();
    Clock::time_point lastRequest = start;
    while (true) {
        // std::ref keeps the requests on this very responder, whose flags the loop reads; a copy
        // would keep its own. The clock is read after serving, so a long transfer does not count
        // as quiet time.
        if (server.serveOne(100, std::ref(responder))) lastRequest = Clock::now();
        const double quiet = std::chrono::duration<double>(Clock::now() - lastRequest).count();
        if (responder.listFetched() && quiet >= options.idleSeconds) return kFetched;
        if (!responder.listFetched() && quiet >= options.fetchSeconds) {
            std::fprintf(stderr,
                         "lumeko-book: the device answered but did not fetch files.list within %d seconds\n",
                         options.fetchSeconds);
            return kNotFetched;
        }
    }
}

} // namespace

const char* ServeCommand::usage() {
    return "       lumeko-book serve BOOK --device ADDRESS [--device-port N] [--reply-port N] [--http-port "
           "N]\n"
           "                         [--idle SECONDS] [--limit-rate KIB]\n";
}

int ServeCommand::run(const std::vector<std::string>& args) {
    Options options;
    if (std::string problem = parse(args, options); !problem.empty()) return badArguments(problem);

    const BookStorage storage = BookStorage::locate(options.book);
    PreviewBookFiles files;
    std::string why;
    if (!files.collect(storage, why)) {
        std::fprintf(stderr, "lumeko-book: cannot serve the book: %s\n", why.c_str());
        return kCannotRun;
    }
    for (const std::string& line : files.leftOut())
        std::fprintf(stderr, "lumeko-book: not offered: %s\n", engine::printableText(line).c_str());

    HttpServer server;
    if (!server.listen(options.ports.httpPort, why)) {
        std::fprintf(stderr, "lumeko-book: cannot serve on TCP port %d: %s\n", options.ports.httpPort,
                     why.c_str());
        return kCannotRun;
    }
    DeviceCommand command;
    if (!command.open(options.device, options.ports.listenPort, options.ports.replyPort, why)) {
        std::fprintf(stderr, "lumeko-book: %s\n", why.c_str());
        return kCannotRun;
    }
    say("serving " + storage.bookPath() + ": " + std::to_string(files.files().size()) + " files, " +
        std::to_string(files.totalBytes()) + " bytes, on TCP port " + std::to_string(server.port()));
    say("sent \"" + std::string(UDPListener::kCommand) + "\" to " + command.deviceAddress() + ":" +
        std::to_string(options.ports.listenPort));
    const std::string answer = command.send(options.answerSeconds, why);
    if (answer.empty()) {
        // The text joined here is a temporary that lives until fprintf returns, so its c_str()
        // stays valid for the call. An empty `why` stands for no answer at all.
        std::fprintf(stderr, "lumeko-book: %s\n",
                     why.empty() ? ("no answer from " + command.deviceAddress() +
                                    " (is the player running there in preview mode?)")
                                       .c_str()
                                 : why.c_str());
        return kNotFetched;
    }
    say(command.deviceAddress() + " answered \"" + engine::printableText(answer) + "\"");
    // Agreement is the command repeated word for word; any other answer counts as a refusal.
    if (answer != UDPListener::kCommand) {
        std::fprintf(stderr, "lumeko-book: the device refused the command\n");
        return kNotFetched;
    }
    // Uses the address from `command`, not the --device text, since it is compared as a string
    // with each request's peer.
    Responder responder(files, options, command.deviceAddress());
    const int status = serveDevice(server, options, responder);
    if (status == kFetched) say("done: " + std::to_string(responder.filesSent()) + " files sent");
    return status;
}
