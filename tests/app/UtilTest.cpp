/*
 * Checks the time texts, the picture addresses and the loading helpers of Util. The time and
 * address tests compare plain values and need no engine. The load test runs an application on the
 * real source and generated asset folders, so it depends on the shipped pictures and tables, and
 * it also fixes which failures are logged and which pass quietly.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/UtilFile.h"
#include "app/UtilTime.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "support/EngineFixture.h"

namespace {
constexpr int64_t kSecond = Util::Time::kTicksPerSecond;
}

TEST(UtilTime, CountdownTextsByLength) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // Zero and negative times give the placeholder. Hours appear from 3600 s on, and from a day on
    // the seconds are dropped: 3 days, 4 hours, 5 minutes and 6 seconds read "3D 04:05".
    const Case cases[] = {
        {0, "--:--"},
        {-kSecond, "--:--"},
        {5 * kSecond, "00:05"},
        {(59 * 60 + 59) * kSecond, "59:59"},
        {3600 * kSecond, "01:00:00"},
        {(23 * 3600 + 59 * 60 + 59) * kSecond, "23:59:59"},
        {26 * 3600 * kSecond, "1D 02:00"},
        {((3 * 24 + 4) * 3600 + 5 * 60 + 6) * kSecond, "3D 04:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::Time::TimeValueToString(c.ticks), c.text) << c.ticks;
}

TEST(UtilTime, ProductTextsShowDaysFirstHoursWhenNonZeroMinutesBelowADay) {
    struct Case {
        Times unit;
        int value;
        const char* text;
    };
    // Numbers are not padded and zero parts are left out, so 120 minutes are "2h". From a day on
    // the minutes are dropped: 1441 minutes are one day and one minute but read "1D". Seconds
    // round down, so 59 of them give "0m".
    const Case cases[] = {
        {Times::E_Minute, 90, "1h30m"}, {Times::E_Hour, 24, "1D"},    {Times::E_Minute, 45, "45m"},
        {Times::E_Hour, 26, "1D 2h"},   {Times::E_Minute, 120, "2h"}, {Times::E_Day, 2, "2D"},
        {Times::E_Minute, 1441, "1D"},  {Times::E_Second, 59, "0m"},  {Times::E_Second, 3660, "1h1m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::Time::TimeValueToProductString(c.unit, c.value), c.text)
            << static_cast<int>(c.unit) << " x " << c.value;
}

TEST(UtilFile, RewardAndBoxPicturesLiveInTheUIAtlases) {
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(1), "SpriteAtlas/UICommon.spriteatlas[Icon_Jewel]");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(2), "SpriteAtlas/UIGame.spriteatlas[Icon_AddBall]");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(3), "SpriteAtlas/UIGame.spriteatlas[Icon_Laser]");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(4), "SpriteAtlas/UIGame.spriteatlas[Icon_Missile]");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(5), "SpriteAtlas/UIGame.spriteatlas[Icon_Rewind]");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(100), "");
    EXPECT_EQ(Util::File::GetRewardSpriteAddress(-1), "");
    EXPECT_EQ(Util::File::GetBoxSpriteAddress(RewardBox::E_Low, BoxState::E_Open),
              "SpriteAtlas/UICommon.spriteatlas[Icon_Box_01_Open]");
    EXPECT_EQ(Util::File::GetBoxSpriteAddress(RewardBox::E_Medium, BoxState::E_Close),
              "SpriteAtlas/UICommon.spriteatlas[Icon_Box_02_Close]");
    EXPECT_EQ(Util::File::GetBoxSpriteAddress(RewardBox::E_High, BoxState::E_Open),
              "SpriteAtlas/UICommon.spriteatlas[Icon_Box_03_Open]");
    EXPECT_EQ(Util::File::GetBoxSpriteAddress(RewardBox::NUM, BoxState::E_Open), "");
}

namespace {
class UtilFileLoadTest : public EngineTest {
  protected:
    // The base fixture has already built the application, so its roots can be set here, before the
    // test body loads anything.
    UtilFileLoadTest() { app.assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS}); }
};
}  // namespace

TEST_F(UtilFileLoadTest, SpritesTablesAndPartsLoadByNameAndFailuresAreLogged) {
    auto jewel = Util::File::GetRewardSprite(1);
    ASSERT_TRUE(jewel);
    EXPECT_EQ(jewel->name, "Icon_Jewel");
    // The sprite held above stays valid because the test shares its ownership, not because the
    // store still caches it.
    EXPECT_FALSE(app.assets().IsCached(Util::File::GetRewardSpriteAddress(1)))
        << "the loader lets it go again";
    EXPECT_TRUE(Util::File::GetBoxSprite(RewardBox::E_High, BoxState::E_Close));
    EXPECT_TRUE(Util::File::GetRankSprite("Rank_1"));
    EXPECT_TRUE(Util::File::GetCommonSprite("Star_On"));
    EXPECT_TRUE(Util::File::GetSprite("Sprite/Ball/ball_01.png"));
    auto table = Util::File::GetTable("BallData");
    ASSERT_TRUE(table);
    // Position 0 means that the text begins with the column header.
    EXPECT_EQ(table->text.rfind("id,radius", 0), 0u);

    // Starts after the loads that succeed. The calls with unknown ids and empty names come first,
    // so that the line count can be checked at 0 before the missing file adds its line.
    engine::LogCapture cap;
    EXPECT_FALSE(Util::File::GetRewardSprite(100));
    EXPECT_FALSE(Util::File::GetBoxSprite(RewardBox::NUM, BoxState::E_Open));
    EXPECT_FALSE(Util::File::GetCommonSprite(""));
    EXPECT_FALSE(Util::File::GetTable(""));
    EXPECT_EQ(Util::File::GetUIInstance("", nullptr), nullptr);
    EXPECT_EQ(cap.lines().size(), 0u) << "empty names are skipped quietly";
    EXPECT_FALSE(Util::File::GetSprite("Sprite/Ball/none.png"));
    EXPECT_TRUE(cap.Contains("Utility - Get Sprite From Address Sprite/Ball/none.png is fail"));

    // Registered under "UIInstance/Badge" but asked for as "Badge": GetUIInstance adds the prefix
    // itself.
    app.assets().RegisterTemplate("UIInstance/Badge", [](engine::Transform* parent) {
        return engine::GameObject::Create("Badge", parent);
    });
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* badge = Util::File::GetUIInstance("Badge", parent->transform());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->transform()->parent(), parent->transform());
}
