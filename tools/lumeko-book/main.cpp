// lumeko-book: the author's tool for looking at a book the way the player reads it, and for
// sending it to a device in preview mode.

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TextEscape.h"
#include "engine/platform/FileUtils.h"
#include "player/book/BookStorage.h"
#include "player/document/BookParser.h"
#include "tools/lumeko-book/BookChecker.h"
#include "tools/lumeko-book/BookJsonWriter.h"
#include "tools/lumeko-book/BookOutlineWriter.h"
#include "tools/lumeko-book/CheckReport.h"
#include "tools/lumeko-book/CheckSettings.h"
#include "tools/lumeko-book/serve/ServeCommand.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// These values are the exit statuses that the end of the usage text promises to scripts, so a
// change here needs the same change there.
constexpr int kFine = 0;
constexpr int kProblems = 1;
constexpr int kCannotRun = 2; // bad arguments, or a book that cannot be opened

// This is a printf format, not plain text: run() fills the first %s with ServeCommand::usage() and
// the second with CheckSettings::usage(), so their places must match the order of the arguments
// there. A percent sign meant for the reader has to be written as %%.
constexpr const char* kUsage =
    "usage: lumeko-book inspect [--outline] BOOK\n"
    "       lumeko-book check [--json] [--budget] [--max-texture-mb MB] [--max-sprites N]\n"
    "                         [--max-draw-calls N] BOOK\n"
    "%s"
    "       lumeko-book --help\n"
    "  BOOK: a folder with book.xml, a book.xml, a .zip or .obb archive holding the book (at its root\n"
    "        or in its one folder), or a path through an archive such as title.zip/book/\n"
    "  inspect            prints the record tree as the player reads it, as JSON; beside each number\n"
    "                     of a vocabulary its word (\"type\": 21, \"typeWord\": \"waddle\")\n"
    "  inspect --outline  prints one line per page, element and action instead:\n"
    "                     trigger -> action -> the state it sets\n"
    "  check              prints one line per problem an author should fix, in document order:\n"
    "                       book.xml: PROBLEM   (where its XML stops parsing, by line and column;\n"
    "                                            a limit of the reader that cut the book short)\n"
    "                       book: PROBLEM\n"
    "                       page N: PROBLEM\n"
    "                       page N, element TAG: PROBLEM\n"
    "                       page N, element TAG, action K (TYPE): PROBLEM\n"
    "                     then one summary line (\"6 pages, 87 objects, 140 actions: no problems\").\n"
    "                     N counts pages from 0 as change-page destinations do, K counts an\n"
    "                     element's actions from 1. Besides missing files and unknown words it\n"
    "                     finds the dead ends of each page: states no action reaches, actions\n"
    "                     that never fire, touch actions no touch reaches (an element the player\n"
    "                     gives no touches, or one under another that takes them), hot zones\n"
    "                     under 44 x 44 points, elements off the page, drags that also swipe,\n"
    "                     and pages above the budget of a low-end phone. Every line but the\n"
    "                     reader's own ends in how to fix it: \"; fix: HOW\"\n"
    "%s"
    "  serve              the author's side of live preview: serves the book's files.list and files\n"
    "                     on TCP port 55580, tells the device at ADDRESS (a player in preview mode,\n"
    "                     such as lumeko-player --preview) on UDP port 55555 to fetch them, and prints\n"
    "                     the device's answer (on UDP port 55556) and each file as it is fetched; ends\n"
    "                     when the device has been quiet for --idle seconds (3) after the list.\n"
    "                     The port options change the protocol's ports (both sides must agree);\n"
    "                     --limit-rate sends at most KIB KiB a second, to watch a download\n"
    "exit status: 0 fine; 1 check found problems, or the device did not answer or fetch the book;\n"
    "             2 bad arguments, or a book that cannot be opened\n";

// Returns the exit status, so that a caller can report the mistake and leave in one statement.
int badArguments(const std::string& problem) {
    std::fprintf(stderr, "lumeko-book: %s\n(lumeko-book --help tells how to call it)\n", problem.c_str());
    return kCannotRun;
}

// Keeps log lines (the XML parser's verdict among them) off standard output, which holds the
// result; a clean parse says nothing.
void logToStderr(const char* tag, const char* message) {
    // "No error" is pugixml's description of a successful parse. The whole message is compared, so
    // a longer one that merely contains these words is still printed.
    if (std::strcmp(message, "No error") != 0)
        std::fprintf(stderr, "%s: %s\n", engine::printableText(tag).c_str(),
                     engine::printableText(message).c_str());
}

// Besides covering the opening of the book, this sink stays set after a quiet read returns, so log
// lines written while check() goes on to run the checker are dropped too.
void logNowhere(const char*, const char*) {}

// readBook() fills the members step by step. Once it has returned true, `records` and `raw` are
// both non-null and can be dereferenced without a test; after false they are null.
struct ReadBook {
    BookStorage storage;
    std::vector<unsigned char> bytes;
    std::unique_ptr<BookProperties> records;
    // The XML tree the records were read from (as far as it parsed, within the reader's limits)
    // and what the reader could not take in.
    std::unique_ptr<pugi::xml_document> raw;
    std::vector<std::string> readingProblems;
};

// Opens the book and reads its records as the player does (with `keepRaw` also the XML tree they
// were read from); false, with the one line said, when the book cannot be opened. The reader's log
// lines go to standard error unless `quiet`.
bool readBook(const std::string& bookPath, ReadBook& out, bool keepRaw = false, bool quiet = false) {
    // Carries the outcome as well as the text: still empty after the steps below, it means that
    // the book was found and its document read.
    std::string error;
    // A book that cannot be opened gets one line of its own; the file layer's lines would repeat it.
    engine::setLogSink(logNowhere);
    out.storage = BookStorage::locate(bookPath);
    if (!out.storage.isPlayable())
        error = out.storage.problem();
    else if (!out.storage.readDocument(out.bytes))
        error = "cannot read " + out.storage.documentPath();
    const bool opened = error.empty();
    // The sink is changed before either outcome is handled, so that in a read that is not quiet
    // the parser's own lines get through.
    engine::setLogSink(quiet ? logNowhere : logToStderr);
    if (!opened) {
        std::fprintf(stderr, "lumeko-book: %s\n", error.c_str());
        return false;
    }
    // This changes the shared FileUtils instance, so the setting outlives readBook() and holds for
    // whatever uses that instance later in the run, not just for the parser.
    engine::FileUtils::getInstance()->setResourceDirectory(out.storage.bookPath());
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->setKeepsDocument(keepRaw);
    parser->parseXMLFileWithPropertiesData(out.bytes.data(), out.bytes.size());
    out.records = parser->takeBookProperties();
    if (!out.records) {
        std::fprintf(stderr, "lumeko-book: %s: the reader ran out of memory\n",
                     out.storage.documentPath().c_str());
        return false;
    }
    out.raw = parser->takeDocument();
    // An empty document stands in when the parser hands over none, so that check() can dereference
    // `raw` without a test.
    if (!out.raw) out.raw = std::make_unique<pugi::xml_document>();
    // Problems met while reading do not by themselves make the read fail: as long as there are
    // records, the result is true. check() turns these lines into findings; inspect() does not
    // look at them.
    out.readingProblems = parser->readingProblems();
    return true;
}

int printed(const std::string& text) {
    // Writing by size lets a NUL byte inside the text through. Standard output may be buffered, so
    // a full disk can show up as late as the flush, whose result becomes the exit status.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? kFine : kCannotRun;
}

int inspect(const std::string& bookPath, bool outline) {
    ReadBook book;
    // With the defaults the XML tree is not asked for, since both writers work from the records,
    // and the reader's messages stay on standard error, apart from the JSON or outline.
    if (!readBook(bookPath, book)) return kCannotRun;
    if (outline) return printed(BookOutlineWriter::write(*book.records, book.storage.bookPath()));
    return printed(BookJsonWriter::write(*book.records));
}

// The exit status rests on one list that holds the document's problems first and the checker's
// after them, so a book whose sole trouble is a reading problem still gives 1.
int check(const std::string& bookPath, const CheckSettings& settings) {
    ReadBook book;
    // The problem lines are the output; the reader's log lines would only repeat them.
    if (!readBook(bookPath, book, true, true)) return kCannotRun;
    // The document's own problems (where the XML stops, limits, memory) come first.
    std::vector<CheckFinding> problems;
    for (std::string& line : book.readingProblems) {
        CheckFinding finding;
        finding.scope = CheckFinding::Scope::Document;
        finding.rule = "document";
        // The text is moved out, so book.readingProblems holds nothing of use after this loop.
        finding.what = std::move(line);
        problems.push_back(std::move(finding));
    }
    // The checker is handed parts of `book`, which is declared before it and therefore outlives
    // it; keep that order.
    BookChecker checker(*book.records, *book.raw, book.storage, settings);
    for (CheckFinding& finding : checker.check())
        problems.push_back(std::move(finding));
    printed(CheckReport::write(problems, checker.budgets(), *book.records, settings));
    if (std::fflush(stdout) != 0) return kCannotRun;
    return problems.empty() ? kFine : kProblems;
}

int run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return badArguments("no command given: inspect, check or serve");
    const std::string& command = args[0];
    // Asking for help is no mistake, so the text goes to standard output with status 0, whereas
    // badArguments() writes to standard error and gives 2.
    if (command == "--help" || command == "-h" || command == "help") {
        std::printf(kUsage, ServeCommand::usage(), CheckSettings::usage().c_str());
        return kFine;
    }
    // serve reads its own arguments: it gets the words after the command, and the option loop
    // below sees inspect and check alone.
    if (command == "serve") return ServeCommand::run(std::vector<std::string>(args.begin() + 1, args.end()));
    // Past this test the command is one of two, so a single comparison is enough to tell them
    // apart in the loop and on the last line.
    if (command != "inspect" && command != "check")
        return badArguments("unknown command \"" + command + "\": the commands are inspect, check and serve");

    bool outline = false;
    CheckSettings settings;
    std::string book;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (command == "check") {
            std::string problem;
            // `next` starts at the current word and take() moves it past what it used. A word that
            // is neither taken nor bad falls through to the tests below, as the book's path does.
            size_t next = i;
            const CheckSettings::Taken taken = settings.take(args, next, problem);
            if (taken == CheckSettings::Taken::Bad) return badArguments(problem);
            if (taken == CheckSettings::Taken::Yes) {
                // The loop's own ++i follows, hence the minus one. In "check --max-sprites 200
                // BOOK" the option is word 1 and its value word 2; `next` comes back as 3, i
                // becomes 2, and the next round looks at word 3, the book.
                i = next - 1;
                continue;
            }
        }
        // --outline counts for inspect alone; elsewhere it ends as an unknown option. A lone "-"
        // is too short for an option and is taken as the book, and a book whose name begins with a
        // dash can be given as ./-name.
        if (arg == "--outline" && command == "inspect") {
            outline = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return badArguments("unknown option " + arg + " for " + command);
        } else if (!book.empty()) {
            return badArguments("one book at a time: both \"" + book + "\" and \"" + arg + "\" were given");
        } else {
            // An empty `book` stands for none given yet, so an argument that is itself an empty
            // string leaves it that way.
            book = arg;
        }
    }
    if (book.empty()) return badArguments(command + " needs a BOOK");
    engine::setLogSink(logToStderr);
    return command == "inspect" ? inspect(book, outline) : check(book, settings);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Writes a fixed text directly, since building a std::string here could need the memory
        // that has just run out.
        std::fputs("lumeko-book: out of memory\n", stderr);
        return kCannotRun;
    }
}
