// The preview's file digest beside the system's cryptography library on the same buffers: a
// picture-sized 4 KiB and a video-sized 16 MiB. Both produce what the downloader compares, so the
// player's digest also turns its 16 bytes into the 32 hexadecimal digits. The library runs first;
// the player's digest reports its throughput as a ratio to the library's on the same size.

#include "player/util/MD5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// One buffer of the largest size, filled once; every size hashes a prefix of it.
const unsigned char* sharedBytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(size_t(16) << 20);
        uint32_t x = 0x12345678;
        for (unsigned char& c : b) {
            x = x * 1664525u + 1013904223u;
            c = static_cast<unsigned char>(x >> 24);
        }
        return b;
    }();
    return bytes.data();
}

// Seconds per digest of the library, by buffer size.
std::map<size_t, double> g_librarySeconds;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenSSLMD5(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    const unsigned char* bytes = sharedBytes();
    const EVP_MD* md5 = EVP_md5();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes, size, digest, &length, md5, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    if (state.iterations()) g_librarySeconds[size] = secondsSince(start) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_MD5String(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    const unsigned char* bytes = sharedBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::unique_ptr<char[]> text = MD5String(bytes, static_cast<unsigned int>(size));
        benchmark::DoNotOptimize(text.get());
    }
    const double seconds = state.iterations() ? secondsSince(start) / double(state.iterations()) : 0;
    if (seconds > 0 && g_librarySeconds.count(size))
        state.counters["throughput_ratio_to_openssl"] = g_librarySeconds[size] / seconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

} // namespace

BENCHMARK(BM_OpenSSLMD5)->Arg(4 << 10)->Arg(16 << 20);
BENCHMARK(BM_MD5String)->Arg(4 << 10)->Arg(16 << 20);

BENCHMARK_MAIN();
