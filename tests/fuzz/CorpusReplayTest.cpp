// Every fuzz target replays its corpus (tests/fuzz/corpus/<target>/: seeds from the shipped
// content and every input a fuzzer ever crashed on) in the ordinary suite, so a regression is
// caught by any build, not only by the clang fuzz build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {
fs::path corpusFolder() {
    return fs::path(BV_SOURCE_ASSETS).parent_path() / "tests" / "fuzz" / "corpus";
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CorpusReplayTest : public EngineTest {
  protected:
    // Bad inputs log, which is their job; thousands of lines would only bury a real failure.
    CorpusReplayTest() { engine::Log::SetMuted(true); }
    ~CorpusReplayTest() override {
        engine::Log::SetMuted(false);
        fuzz::LeaveDataFolder();
    }
};
}  // namespace

TEST_F(CorpusReplayTest, EveryTargetHasACorpusAndSurvivesEachInput) {
    ASSERT_GE(fuzz::Targets().size(), 12u);
    for (const auto& [name, entry] : fuzz::Targets()) {
        SCOPED_TRACE(name);
        const fs::path folder = corpusFolder() / name;
        ASSERT_TRUE(fs::is_directory(folder)) << "seed corpus missing: " << folder;
        int inputs = 0;
        for (const auto& file : fs::directory_iterator(folder)) {
            SCOPED_TRACE(file.path().filename().string());
            entry(readAll(file.path()));
            ++inputs;
        }
        EXPECT_GT(inputs, 0);
    }
}
