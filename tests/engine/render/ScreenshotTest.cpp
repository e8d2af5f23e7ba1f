// Screenshots without a display: the capture function main uses, and the binary itself.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteGallery.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// Not blank: many colours, and no single colour covering almost everything.
void expectPicture(const std::string& path, int width, int height) {
    auto image = ImageFile::Load(path);
    ASSERT_TRUE(image) << path;
    EXPECT_EQ(image->width(), width);
    EXPECT_EQ(image->height(), height);
    std::map<uint32_t, int> counts;
    const auto& px = image->pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        counts[uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]]++;
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_GT(counts.size(), 50u);
    EXPECT_LT(most, width * height * 9 / 10);
}

std::string binaryBesideTests() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "brickvolley").string();
}
}  // namespace

TEST_F(EngineTest, CaptureOfTheSpriteGalleryWritesAPictureThatIsNotBlank) {
    TempDir dir;
    SpriteGallery::Register();
    ASSERT_TRUE(SceneManager::LoadSceneNow(SpriteGallery::kSceneName));
    app.RunFrames(30);
    std::string path = dir.file("shots/gallery.png");
    ASSERT_TRUE(Screenshot::Capture(path, {720, 1280}));
    expectPicture(path, 720, 1280);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    LogCapture log;
    EXPECT_FALSE(Screenshot::Capture("/proc/no-such-dir/x.png", {720, 1280}));
    EXPECT_EQ(log.Count("could not be written"), 1);
}

TEST(BrickvolleyBinary, ScreenshotAndHeadlessRunsExitCleanly) {
    std::string exe = binaryBesideTests();
    if (exe.empty() || access(exe.c_str(), X_OK) != 0)
        GTEST_SKIP() << "brickvolley is not built beside the tests";
    TempDir dir;
    std::string shot = dir.file("out.png");
    std::string quiet = " > " + dir.file("log.txt") + " 2>&1";
    // No display is needed: run without one even when the test machine has it. The runs keep
    // their preferences and analytics in the temporary folder, never in the player's own.
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY BRICKVOLLEY_DATA_DIR=" + dir.file("data") + " ";
    EXPECT_EQ(std::system((env + exe + " --headless --frames 3" + quiet).c_str()), 0);
    EXPECT_EQ(
        std::system(
            (env + exe + " --screenshot " + shot + " --frames 20 --scene gallery-sprites" + quiet).c_str()),
        0)
        << dir.Read("log.txt");
    expectPicture(shot, 720, 1280);
    EXPECT_NE(std::system((env + exe + " --headless --frames 1 --scene no-such-scene" + quiet).c_str()), 0);
}
