// The shipped stages as content: every map opens in the play scene without a log error, together
// they use every block kind, and the generator that made them gives the same files again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AddressableManager.h"
#include "engine/core/Log.h"
#include "stage/blocks/KeyBController.h"
#include "stage/data/DataManager.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "support/StageFixture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
constexpr int kShippedStages = 300;
const fs::path kAssets = BV_SOURCE_ASSETS;

class ShippedMapsTest : public StageTest {};

/// Every id of the kind table (1122 is none).
std::set<int> allKinds() {
    std::set<int> kinds;
    for (int id = DEFULT; id <= HEAL_AROUND; ++id)
        if (id != 1122) kinds.insert(id);
    for (int id = TRIANGLE_BOTTOM_LEFT; id <= CIRCLE; ++id) kinds.insert(id);
    for (int id = BREAK_WIDTH; id <= POISON; ++id) kinds.insert(id);
    for (int id : {RAY_WIDTH, RAY_HEIGH, RAY_CROSS, CHANGE_DIRECTION, ADD_BALL_01, ADD_BALL_02, RUBY, BIG,
                   ONE_WAY, ART})
        kinds.insert(id);
    for (int id = MINI_FULL; id <= MINI_TL; ++id) kinds.insert(id);
    return kinds;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs the map generator into `out`; true when it exited cleanly.
bool generate(const fs::path& out, int seed) {
    std::string cmd = "python3 '" + (kAssets / ".." / "tools" / "make_maps.py").string() + "' --seed " +
                      std::to_string(seed) + " --out '" + out.string() + "'";
    return std::system(cmd.c_str()) == 0;
}

/// The files under `folder`'s generated subfolders, by relative path.
std::map<std::string, std::string> generatedFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const char* sub : {"maps", "StagePointerTable"})
        for (const auto& e : fs::directory_iterator(folder / sub))
            files[std::string(sub) + "/" + e.path().filename().string()] = readFile(e.path());
    files["RawData/MapHadData.txt"] = readFile(folder / "RawData" / "MapHadData.txt");
    return files;
}
}  // namespace

TEST_F(ShippedMapsTest, EveryStageOpensWithoutALogErrorAndTheStagesHoldEveryKind) {
    std::set<int> seen;
    for (int stage = 1; stage <= kShippedStages; ++stage) {
        engine::LogCapture log;
        GameScene* scene = Open(stage);
        ASSERT_NE(scene, nullptr) << "stage " << stage;
        app->RunFrames(2);
        for (const engine::LogLine& line : log.lines())
            EXPECT_LT(line.level, engine::LogLevel::Error) << "stage " << stage << ": " << line.text;
        EXPECT_FALSE(scene->isMapMissing()) << "stage " << stage;
        EXPECT_GT(BlockData::TotalCount, 0) << "stage " << stage;
        EXPECT_EQ(StageData::GetMapNumber(stage), stage) << "the shipped stages are all authored";
        for (auto& w : BlockData::Pool()) {
            BlockController* b = w.get();
            if (!b) continue;
            seen.insert(b->id);
            // A lock nobody holds the key of would never open: the stage could not be cleared.
            if (IsLockKind(b->id)) {
                bool held = false;
                for (auto& k : BlockData::Pool())
                    if (auto* key = k.get() ? k->gameObject()->GetComponent<KeyBController>() : nullptr)
                        for (auto& l : key->lockBlockList) held = held || l.get() == b;
                EXPECT_TRUE(held) << "stage " << stage << ": lock " << b->id << " has no key";
            }
        }
        // Bonus maps name quarter codes that are built as MINI_FULL quarters, and a ruby is built
        // on the first try only: the map cells count too.
        if (scene->m_type != ContentsType::Line) {
            Stage map;
            ASSERT_TRUE(DataManager::Instance()->GetMap(stage, map));
            for (const auto& column : map.mapData)
                for (const Data& cell : column) seen.insert(cell.id > 2000 ? cell.id - 1000 : cell.id);
        }
    }
    for (int kind : allKinds()) EXPECT_TRUE(seen.count(kind)) << "no shipped stage holds kind " << kind;
}

TEST_F(ShippedMapsTest, TheShippedTutorialPointersPointIntoTheFieldOfTheirFirstTurn) {
    AddressableManager* am = AddressableManager::Instance();
    ASSERT_NE(am, nullptr);
    app->assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
    int tables = 0;
    for (const auto& e : fs::directory_iterator(kAssets / "StagePointerTable")) {
        const std::string key = "StagePointerTable/" + e.path().filename().string();
        auto asset = am->GetObject<engine::JsonAsset>(key);
        ASSERT_TRUE(asset) << key;
        const auto& list = asset->data.at("list");
        ASSERT_FALSE(list.empty()) << key;
        EXPECT_EQ(list[0].at("turn").get<int>(), 1) << key;
        float x = list[0].at("position")[0].get<float>(), y = list[0].at("position")[1].get<float>();
        EXPECT_TRUE(x > -0.312f && x < 6.708f && y > -0.39f && y < 8.19f) << key;
        ++tables;
    }
    // The first stages and every stage that brings in a new kind have one.
    EXPECT_GE(tables, 30);
}

TEST(MapGenerator, TheSameSeedGivesTheShippedMapsAgainAndAnotherSeedOthers) {
    TempDir first, second, other;
    ASSERT_TRUE(generate(first.path(), 21));
    ASSERT_TRUE(generate(second.path(), 21));
    ASSERT_TRUE(generate(other.path(), 22));
    auto a = generatedFiles(first.path()), b = generatedFiles(second.path());
    EXPECT_GE(a.size(), static_cast<size_t>(kShippedStages));
    EXPECT_TRUE(a == b) << "two runs with one seed differ";
    // The committed content is the generator's output: hand edits belong in tools/maps.
    auto shipped = generatedFiles(kAssets);
    for (const auto& [name, text] : a)
        EXPECT_EQ(shipped[name], text) << name << " differs from the generator's";
    EXPECT_EQ(shipped.size(), a.size()) << "files in assets the generator does not write";
    auto c = generatedFiles(other.path());
    EXPECT_NE(c["maps/50_N.txt"], a["maps/50_N.txt"]) << "the seed changes the generated stages";
    EXPECT_EQ(c["maps/1_N.txt"], a["maps/1_N.txt"]) << "hand-made pieces stay as they are";
}
