// The game's command line, run as a separate process: opening a stage headless, the headless
// autoplay, and a screenshot of a stage holding an aim.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"

namespace {
struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

/// The game binary beside the test runner.
std::string gameBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "brickvolley").string();
}

class PlayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(gameBinary()))
            << "build the brickvolley target: " << gameBinary();
    }

    /// Runs the game with `args`; `env` goes before it (an env(1) prefix).
    Result Run(const std::string& args, const std::string& env = {}) {
        std::string command = env + gameBinary() + " --data-dir " + data.path() + " " + args + " 2>&1";
        Result r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
        int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    TempDir data;
    TempDir out;
};

/// Pixels that differ between two pictures of the same size, in the rows y0..y1 (from the top).
int differingPixels(const engine::Texture& a, const engine::Texture& b, int y0, int y1) {
    int n = 0;
    const auto &pa = a.pixels(), &pb = b.pixels();
    const size_t row = static_cast<size_t>(a.width()) * 4;
    for (size_t i = row * static_cast<size_t>(y0);
         i + 3 < pa.size() && i + 3 < pb.size() && i < row * static_cast<size_t>(y1); i += 4)
        if (std::abs(pa[i] - pb[i]) + std::abs(pa[i + 1] - pb[i + 1]) + std::abs(pa[i + 2] - pb[i + 2]) > 30)
            ++n;
    return n;
}

/// Light pixels inside a region (x0, y0, x1, y1 from the top-left).
int whitePixels(const engine::Texture& t, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
            if (t.pixels()[i] > 160 && t.pixels()[i + 1] > 160 && t.pixels()[i + 2] > 160) ++n;
        }
    return n;
}
}  // namespace

TEST_F(PlayCommandTest, HeadlessStageFiveSaysWhatItIsAndExits) {
    Result r = Run("--headless --stage 5");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    std::regex line(R"(stage 5: map (\d+), type (E_\w+) \((\w+)\), (\d+) blocks, target score (\d+))");
    ASSERT_TRUE(std::regex_search(r.output, m, line)) << r.output;
    EXPECT_EQ(m[1], "5");
    EXPECT_EQ(m[2], "E_Normal");
    EXPECT_EQ(m[3], "Normal");
    EXPECT_GT(std::stoi(m[4]), 0);
    EXPECT_GT(std::stoi(m[5]), 0);
}

TEST_F(PlayCommandTest, BadArgumentsAreRefusedWithAReasonAndTheUsage) {
    const std::pair<const char*, const char*> cases[] = {
        {"--stage x", "--stage"},
        {"--stage 0", "--stage"},
        {"--width 0", "--width"},
        {"--stages 5-2", "--stages"},
        {"--aim 120", "--aim"},
        {"--seed", "--seed"},
        {"--frobnicate", "unknown argument --frobnicate"},
        {"--screenshot x.jpg", "PNG"},
        {"--screenshot x.png --fire", "--fire"},
        {"--screenshot x.png --paused", "does not pause"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(args);
        Result r = Run(std::string("--headless ") + args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find(reason), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommandTest, HelpNamesEveryFlagAndTheScenes) {
    Result r = Run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--stage", "--headless", "--frames", "--autoplay", "--stages", "--screenshot",
                             "--aim", "--fire", "--paused", "--windowed", "--width", "--height", "--scene",
                             "--data-dir", "--seed", "00_Intro", "02_Game", "AgreeScene"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST_F(PlayCommandTest, ClearsOfTheBotAreKeptAndTheNextRunOpensTheCurrentStage) {
    Result played = Run("--headless --autoplay --stages 1-3 --seed 7");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    std::ifstream file(data.file("MAIN.json"));
    std::string profile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(profile, m, std::regex(R"re("Stage":(\d+).*"Star":"(\d*)")re"))) << profile;
    int cleared = static_cast<int>(m[2].length());
    EXPECT_EQ(std::stoi(m[1]), cleared + 1);
    // Every clear of the run holds its stars.
    std::regex clearLine(R"(stage +\d+ +clear .* stars (\d))");
    std::string stars;
    for (std::sregex_iterator it(played.output.begin(), played.output.end(), clearLine), end; it != end; ++it)
        stars += (*it)[1];
    EXPECT_EQ(m[2].str(), stars.substr(0, static_cast<size_t>(cleared)));

    Result next = Run("--headless --stage");
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_NE(next.output.find("stage " + std::to_string(cleared + 1) + ": map"), std::string::npos)
        << next.output;

    std::ofstream(data.file("MAIN.json")) << R"({"Stage":5})";
    Result fifth = Run("--headless --stage");
    EXPECT_NE(fifth.output.find("stage 5: map"), std::string::npos) << fifth.output;
}

TEST_F(PlayCommandTest, HeadlessAutoplayPrintsALinePerStageAndASummary) {
    Result r = Run("--headless --autoplay --stages 1-2 --seed 7");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::regex line(R"(stage +(\d+) +(clear|fail) +turns +\d+ +score +\d+ / \d+ +stars \d)");
    int lines = 0;
    for (std::sregex_iterator it(r.output.begin(), r.output.end(), line), end; it != end; ++it) {
        EXPECT_EQ(std::stoi((*it)[1]), lines + 1);
        ++lines;
    }
    EXPECT_EQ(lines, 2) << r.output;
    EXPECT_NE(r.output.find("autoplay: 2 stages, "), std::string::npos) << r.output;
    // Each stage ends in its popup, through which the bot goes on.
    EXPECT_EQ(r.output.find("can not load UI"), std::string::npos) << r.output;
}

// Past stage 26 the next button may show an interstitial first and the next stage opens late;
// each stage must still be played and reported as itself (once a late stage was reported with
// the last one's line and then skipped). With this seed the interstitial comes after stage 26.
TEST_F(PlayCommandTest, StagesOpenedAfterAnInterstitialArePlayedAndReportedAsThemselves) {
    std::ofstream(data.file("MAIN.json")) << R"({"Stage":27})";
    Result r = Run("--headless --autoplay --stages 25-28 --seed 12345");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::regex line(R"(stage +(\d+) +(clear|fail) )");
    std::vector<int> stages;
    for (std::sregex_iterator it(r.output.begin(), r.output.end(), line), end; it != end; ++it)
        stages.push_back(std::stoi((*it)[1]));
    EXPECT_EQ(stages, (std::vector<int>{25, 26, 27, 28})) << r.output;
}

TEST_F(PlayCommandTest, AScreenshotOfAStageInAimShowsTheGuide) {
    const std::string waiting = out.file("waiting.png"), aiming = out.file("aiming.png");
    ASSERT_EQ(Run("--screenshot " + waiting + " --stage 5").exitCode, 0);
    Result r = Run("--screenshot " + aiming + " --stage 5 --aim -25");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto a = engine::ImageFile::Load(aiming), w = engine::ImageFile::Load(waiting);
    ASSERT_TRUE(a && w);
    ASSERT_EQ(a->width(), 720);
    ASSERT_EQ(a->height(), 1280);
    // Not blank: the field, its blocks and the screen are there in both.
    EXPECT_GT(whitePixels(*w, 0, 0, 720, 1280), 1000);
    // Holding the aim adds the dotted path (and its markers) and nothing else on the field changes
    // much (the bottom bar shows its aiming panel).
    int changed = differingPixels(*a, *w, 180, 1030);
    EXPECT_GT(changed, 300);
    EXPECT_LT(changed, 20000);
    // The dots run up and to the left of the launch point (at the bottom centre of the field),
    // over the empty lower field.
    EXPECT_GT(whitePixels(*a, 200, 650, 360, 950), whitePixels(*w, 200, 650, 360, 950) + 100);
}

// The preference file of a player whose game crashed on every launch: a number beyond double range.
TEST_F(PlayCommandTest, AnUnreadablePreferenceFileCostsOneLogLineNotTheGame) {
    data.Write("prefs.json", R"({"QRV_STAGE": 1e999})");
    Result r = Run("--headless --autoplay --stages 1-1 --seed 7");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(stage +1 +(clear|fail) +turns +\d+)"))) << r.output;
    int mentions = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        mentions += line.find("prefs.json") != std::string::npos;
    EXPECT_EQ(mentions, 1) << r.output;
    EXPECT_EQ(data.Read("prefs.json.corrupt"), R"({"QRV_STAGE": 1e999})") << "kept for inspection";

    // The next start reads the preferences the first run saved, without a word.
    r = Run("--headless --autoplay --stages 1-1 --seed 7");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("prefs.json"), std::string::npos) << r.output;
}

TEST_F(PlayCommandTest, WithoutADisplayTheGameSaysSoAndHowToPlayHeadless) {
    Result r = Run("", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless --autoplay"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST_F(PlayCommandTest, EveryStandInScreenCanBePictured) {
    const std::string plain = out.file("stage.png");
    ASSERT_EQ(Run("--screenshot " + plain).exitCode, 0);
    auto stage = engine::ImageFile::Load(plain);
    ASSERT_TRUE(stage);
    for (const char* panel : {"interstitial", "rewarded", "consent", "more"}) {
        SCOPED_TRACE(panel);
        const std::string file = out.file(std::string(panel) + ".png");
        Result r = Run("--screenshot " + file + " --panel " + panel);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto picture = engine::ImageFile::Load(file);
        ASSERT_TRUE(picture);
        // The dimmed backdrop changes nearly every pixel; the card's words are light.
        EXPECT_GT(differingPixels(*picture, *stage, 0, 1280), 720 * 1280 / 2);
        EXPECT_GT(whitePixels(*picture, 100, 400, 620, 900), 500);
    }
    const std::string agree = out.file("agree.png");
    ASSERT_EQ(Run("--scene AgreeScene --screenshot " + agree).exitCode, 0);
    auto picture = engine::ImageFile::Load(agree);
    ASSERT_TRUE(picture);
    EXPECT_GT(whitePixels(*picture, 60, 150, 660, 1150), 2000);
}

// The text checker's tour as the command runs it: every screen and popup in all sixteen
// languages, one line per problem and the count last; a problem fails the run.
TEST_F(PlayCommandTest, CheckTextsReadsEveryScreenInAllSixteenLanguages) {
    Result r = Run("--check-texts");
    static const std::regex summary("texts: ([0-9]+) labels in 16 languages checked, ([0-9]+) problems");
    std::smatch m;
    std::istringstream lines(r.output);
    int summaries = 0;
    std::string count, problems;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, m, summary)) {
            ++summaries;
            count = m[1];
            problems = m[2];
        }
    ASSERT_EQ(summaries, 1) << r.output;
    EXPECT_EQ(problems, "0") << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(std::stoi(count), 100) << "the tour reads the stage screen, the popups and the panels";
}
