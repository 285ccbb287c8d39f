// Reading a large book.xml (about 5 MB, 200 pages) into the record tree, side by side with the XML
// parser's own parse of the same bytes, which is the lower bound of any reader built on it.

#include "SideBySide.h"
#include "Smoke.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "player/document/BookParser.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 200;
constexpr int kObjectsPerPage = 12;
constexpr int kActionsPerObject = 4;

std::string action(int page, int object, int index) {
    static const char* const types[] = {"move", "Jump", "sound", "animation"};
    std::string a = "<action type=\"" + std::string(types[index % 4]) + "\" trigger=\"30\" id=\"" +
                    std::to_string(index) + "\" targetId=\"-1\" targetlocalstate=\"0\" nextstate=\"" +
                    std::to_string(index + 1) + "\" duration=\"0.75\" delay=\"0.1\" x=\"" +
                    std::to_string(object * 7) + "\" y=\"" + std::to_string(page) +
                    "\" easetype=\"3\" repeat=\"2\" file=\"sounds/s" + std::to_string(index) +
                    ".mp3\" sequence=\"1, 2, 3, 4, 5\" startFrame=\"0\" endFrame=\"4\" frameCount=\"5\" "
                    "transitionType=\"fadecolor\" actionwill=\"1\" color=\"ff8800ff\">";
    a += "<properties><property name=\"height\"><value>40</value></property>"
         "<property name=\"count\"><value>2</value></property></properties></action>";
    return a;
}

std::string makeBook() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book version=\"3\" width=\"1024\" "
                      "height=\"768\" viewType=\"fit\" orientation=\"landscape\"><pages>";
    for (int p = 0; p < kPages; ++p) {
        xml += "<page pagenumber=\"" + std::to_string(p) + "\" backgroundmusicPath=\"music/p" +
               std::to_string(p) +
               ".mp3\" gravityy=\"-9.8\"><properties><property name=\"backgroundmusic\"><value>m.mp3</value>"
               "<entry key=\"repeat\">True</entry><entry "
               "key=\"stop\">False</entry></property></properties><layers>";
        for (int layer = 0; layer < 2; ++layer) {
            xml += "<layer><objects>";
            for (int o = 0; o < kObjectsPerPage / 2; ++o) {
                const int id = layer * 100 + o + 1;
                xml += "<object id=\"" + std::to_string(id) + "\" type=\"image\" file=\"images/page" +
                       std::to_string(p) + "_" + std::to_string(id) + ".png\" x=\"" +
                       std::to_string(o * 80 + 12) + ".5\" y=\"" + std::to_string(layer * 300 + 40) +
                       "\" z=\"" + std::to_string(o) +
                       "\" scale=\"0.75\" rotate=\"12.5\" opacity=\"100\" anchorx=\"0.5\" anchory=\"0.5\" "
                       "originWidth=\"256\" originHeight=\"128\" transparenttouch=\"1\" "
                       "backgroundcolor=\"ffffffff\">"
                       "<properties><property name=\"cols\"><value>4</value></property>"
                       "<property name=\"rows\"><value>2</value></property></properties><actions>";
                for (int a = 0; a < kActionsPerObject; ++a)
                    xml += action(p, o, a);
                xml += "</actions></object>";
            }
            xml += "</objects></layer>";
        }
        xml += "</layers></page>";
    }
    xml += "</pages></book>\n";
    return xml;
}

const std::string& book() {
    static const std::string xml = [] {
        engine::setLogSink([](const char*, const char*) {});
        return makeBook();
    }();
    return xml;
}

// The lower bound: the XML parser alone on the same bytes, with the same options.
double g_lowerBoundSeconds = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void parseOnly(const std::string& xml) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
}

void readBook(const std::string& xml) {
    engine::RefPtr<BookParser> parser = engine::makeRef<BookParser>();
    parser->parseXMLFileWithPropertiesData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    std::unique_ptr<BookProperties> tree = parser->takeBookProperties();
    benchmark::DoNotOptimize(tree.get());
}

void BM_XmlParserOnly(benchmark::State& state) {
    const std::string& xml = book();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        parseOnly(xml);
    if (state.iterations()) g_lowerBoundSeconds = secondsSince(start) / double(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_BookParser(benchmark::State& state) {
    const std::string& xml = book();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        readBook(xml);
    const double seconds = state.iterations() ? secondsSince(start) / double(state.iterations()) : 0;
    if (g_lowerBoundSeconds > 0) state.counters["ratio_to_lower_bound"] = seconds / g_lowerBoundSeconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["pages"] = kPages;
    state.counters["MB"] = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
}

// The reader and the parser alone in turns, one of each per round and each first every other round,
// so that the load of a shared machine falls on both alike. Reports the medians, their ratio and
// the range of each.
//
// What the heap holds decides much of either time: the parser alone gives all its memory back to
// the system when its tree is freed and takes it again page by page on the next parse, which
// costs more than the parse itself. Each round is therefore timed in one heap state for both: cold
// (free memory handed back to the system before each run, as in a player that has just started)
// or warm (the heap keeps what it was given, so only the work of each is timed).
void readSideBySide(benchmark::State& state, bool cold) {
    const std::string& xml = book();
    SideBySide times;
    const int rounds = Smoke::rounds(40);
    auto timed = [&](auto&& f) {
        if (cold) malloc_trim(0);
        return SideBySide::seconds(f);
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            if (round % 2) times.addLowerBound(timed([&] { parseOnly(xml); }));
            times.addMeasured(timed([&] { readBook(xml); }));
            if (round % 2 == 0) times.addLowerBound(timed([&] { parseOnly(xml); }));
        }
    }
    times.report(state, "reader");
    auto range = [&](const std::vector<double>& v, const std::string& name) {
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        state.counters[name + "_min_ms"] = *low * 1000;
        state.counters[name + "_max_ms"] = *high * 1000;
    };
    range(times.measured(), "reader");
    range(times.lowerBound(), "lower_bound");
    state.counters["MB"] = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
}

void BM_BookParserSideBySideCold(benchmark::State& state) {
    readSideBySide(state, true);
}

// Runs last: the heap keeps all it is given from here on (glibc's documented tunables).
void BM_BookParserSideBySideWarm(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    readSideBySide(state, false);
}

} // namespace

// The lower bound runs first: the reader's ratio is measured against it.
BENCHMARK(BM_XmlParserOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookParserSideBySideCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BookParserSideBySideWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
