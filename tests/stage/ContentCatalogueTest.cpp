// The shipped content catalogue: ball kinds, ranking bands, reward icons and ball colours.

#include <gtest/gtest.h>

#include "app/AddressableManager.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "stage/balls/BallData.h"
#include "stage/data/DataManager.h"
#include "stage/data/SpriteManager.h"
#include "support/EngineFixture.h"

namespace {
// Reads the real assets from the source and generated roots. The ball colour tables are static, so
// they are reset before and after each test; otherwise colours loaded under other roots could
// carry over.
class ContentCatalogueTest : public EngineTest {
  protected:
    ContentCatalogueTest() {
        app.assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        BallData::ResetColorTables();
    }
    ~ContentCatalogueTest() override { BallData::ResetColorTables(); }
    // Runs init() on the shared instance before handing it out, so a test can read the tables
    // without depending on which test ran earlier.
    DataManager& Data() {
        DataManager* d = DataManager::Instance();
        d->init();
        return *d;
    }
};
}  // namespace

TEST_F(ContentCatalogueTest, TheBallCatalogueOffersTheDefaultBallsAndPricedOnes) {
    const auto& balls = Data().ballDataList;
    ASSERT_GE(balls.size(), 12u);
    int notForSale = 0, withBonus = 0;
    for (const auto& [id, b] : balls) {
        EXPECT_EQ(id, b.id);
        EXPECT_GT(b.pixel, 0) << id;
        // A picture of 40 pixels, for example, needs a radius of 0.4.
        EXPECT_FLOAT_EQ(b.radius, b.pixel * 0.01f) << id << ": the collider matches the picture";
        // A negative cost marks a ball that is not for sale, whereas 0 means it is free. The
        // comparison adds 1 or 0 to the count.
        notForSale += b.cost < 0;
        withBonus += b.rewardType >= 2 && b.rewardType <= 5;
    }
    for (int id : {0, 1, 2}) EXPECT_EQ(balls.at(id).cost, 0) << "ball " << id << " is owned from the start";
    EXPECT_GE(notForSale, 1);
    EXPECT_GE(withBonus, 1);
}

TEST_F(ContentCatalogueTest, RankingBandsAreFoundByRankInFileOrder) {
    DataManager& data = Data();
    ASSERT_FALSE(data.rankingDataList.empty());
    struct Case {
        int rank, higher, rubies;
    };
    // Higher is the first rank of a band, and a rank inside the band finds the same row: 15 falls
    // in the band that starts at 11, and 100 is the last rank of the one that starts at 51.
    for (const Case& c : {Case{1, 1, 1000}, Case{3, 2, 700}, Case{15, 11, 300}, Case{100, 51, 100}}) {
        const RankingTable* band = data.GetRankingData(c.rank);
        ASSERT_NE(band, nullptr) << c.rank;
        EXPECT_EQ(band->Higher, c.higher) << c.rank;
        EXPECT_EQ(band->Reward_.GetAmountByType(RewardType::Ruby), c.rubies) << c.rank;
    }
    EXPECT_EQ(data.GetRankingData(0), nullptr);
    EXPECT_EQ(data.GetRankingData(101), nullptr) << "no band, no reward";
}

TEST_F(ContentCatalogueTest, RewardIconsComeFromTheIconTable) {
    SpriteManager* sprites = SpriteManager::Instance();
    ASSERT_NE(sprites, nullptr);
    struct Case {
        int type;
        const char* name;
    };
    // The names are compared as well as the presence of a sprite, so two swapped rows in the icon
    // table would fail here.
    for (const Case& c : {Case{1, "Icon_Jewel"}, Case{2, "Icon_AddBall"}, Case{3, "Icon_Laser"},
                          Case{4, "Icon_Missile"}, Case{5, "Icon_Rewind"}}) {
        auto icon = sprites->GetRewardSprite(c.type);
        ASSERT_TRUE(icon) << c.type;
        EXPECT_EQ(icon->name, c.name);
    }
    EXPECT_FALSE(sprites->GetRewardSprite(100)) << "a ball reward shows the ball, not an icon";
    EXPECT_FALSE(sprites->GetRewardSprite(-1));
}

TEST_F(ContentCatalogueTest, BallColoursFollowPowerUpToTheTenthAndWhiteWithoutATable) {
    auto asset = AddressableManager::Instance()->GetObject<engine::JsonAsset>("ColorTable/Ball/1");
    ASSERT_TRUE(asset);
    const auto& array = asset->data.at("array");
    ASSERT_EQ(array.size(), 10u);
    // Parses the expected colour from the asset itself, so a change of palette does not break the
    // test as long as it keeps ten entries.
    auto colour = [&](size_t i) {
        engine::Color c;
        EXPECT_TRUE(engine::Color::TryParseHtml(array[i].get<std::string>().c_str(), c));
        return c;
    };
    struct Case {
        int power;
        size_t entry;
    };
    // Power n takes entry n - 1, held between 0 and 9: power 2 reads entry 1, power 0 stays at
    // entry 0 and power 15 stays at entry 9.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{10, 9}, Case{15, 9}})
        EXPECT_EQ(BallData::GetColor(1, c.power), colour(c.entry)) << "power " << c.power;
    EXPECT_EQ(BallData::GetColor(999, 3), engine::Color::white());
}
