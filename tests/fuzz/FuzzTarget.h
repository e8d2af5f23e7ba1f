#pragma once
// One fuzz target per parser the game feeds with bytes from outside (maps, tables, data files,
// save files, server answers). Each *_fuzz.cpp declares its entry with BV_FUZZ_TARGET(name):
//
//   BV_FUZZ_TARGET(map) { Stage s; DataManager::ParseMap(std::string(input), s, "fuzz"); }
//
// Built with BV_FUZZ_MAIN (tools/Fuzz.cmake: clang, -fsanitize=fuzzer,address,undefined) the entry
// is the LLVMFuzzerTestOneInput of the executable fuzz_<name>. In the ordinary test runner it
// registers itself instead, and CorpusReplayTest feeds it every file of tests/fuzz/corpus/<name>/:
// the seeds and every crash found so far, on every run of the suite, with any compiler.
//
// An entry must not leak state into the next call, must never write outside its own temporary
// folder, and fails by crashing (an assert or a sanitizer report), which is what a fuzzer sees.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace fuzz {
using Entry = void (*)(std::string_view input);
/// Every target linked into this program, by name.
inline std::map<std::string, Entry>& Targets() {
    static std::map<std::string, Entry> targets;
    return targets;
}
struct Registration {
    Registration(const char* name, Entry entry) { Targets()[name] = entry; }
};
/// Silences the log for the rest of the process (fuzzing) or nothing (replay, where the test
/// captures the lines); called by targets that log per input.
void QuietLog();
}  // namespace fuzz

/// A property every input must keep; a failure is a crash the fuzzer reports with its input.
#define FUZZ_CHECK(condition)                                            \
    do {                                                                 \
        if (!(condition)) {                                              \
            std::fprintf(stderr, "fuzz check failed: %s\n", #condition); \
            std::abort();                                                \
        }                                                                \
    } while (0)

#ifdef BV_FUZZ_MAIN
#define BV_FUZZ_TARGET(name)                                                      \
    static void bvFuzzEntry(std::string_view input);                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {     \
        fuzz::QuietLog();                                                         \
        bvFuzzEntry(std::string_view(reinterpret_cast<const char*>(data), size)); \
        return 0;                                                                 \
    }                                                                             \
    static void bvFuzzEntry(std::string_view input)
#else
#define BV_FUZZ_TARGET(name)                                                               \
    static void bvFuzzEntry_##name(std::string_view input);                                \
    static const fuzz::Registration bvFuzzRegistration_##name(#name, &bvFuzzEntry_##name); \
    static void bvFuzzEntry_##name(std::string_view input)
#endif
