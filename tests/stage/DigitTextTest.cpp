// Numbers drawn with digit pictures: hit points on blocks and the rising score texts.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/effects/AddText.h"
#include "stage/effects/ScoreText.h"
#include "stage/effects/SpriteText.h"
#include "support/EngineFixture.h"

namespace {
class DigitTextTest : public EngineTest {
  protected:
    /// World x of each shown digit.
    static std::vector<float> DigitXs(SpriteText& t) {
        std::vector<float> xs;
        for (const auto& w : t.renderers())
            if (auto* r = w.get(); r && r->gameObject()->activeSelf())
                xs.push_back(r->transform()->position().x);
        return xs;
    }
};
}  // namespace

TEST_F(DigitTextTest, DigitsAreCentredOnTheTextAtTheAskedPitch) {
    struct Case {
        int value;
        float scale;
        std::vector<float> offsets;  // world x of each digit from the text's position
    };
    const Case cases[] = {
        {0, 1.f, {}},                      // hit points 0 hide the number
        {7, 1.f, {0.f}},                   // one digit at the text's position
        {42, 1.f, {-0.07f, 0.07f}},        // even count: centred between the middle two
        {105, 1.f, {-0.14f, 0.f, 0.14f}},  // odd count: the middle digit on the position
        {10, 1.6f, {-0.112f, 0.112f}},     // the score text's pitch: 0.224 apart
    };
    engine::GameObject* go = engine::GameObject::Create("Text");
    go->transform()->SetPosition({1.5f, -2.f, 0.f});
    auto* text = go->AddComponent<SpriteText>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        text->SetText(c.value, 0, c.scale, 5);
        std::vector<float> xs = DigitXs(*text);
        ASSERT_EQ(xs.size(), c.offsets.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - 1.5f, c.offsets[i], 1e-5f);
    }
}

TEST_F(DigitTextTest, TheRisingScoreIsScaledButKeepsItsPitchAndRisesThenHides) {
    engine::GameObject* parent = engine::GameObject::Create("ScoreTexts");
    engine::GameObject* go = engine::GameObject::Create("Text", parent->transform(), false);
    auto* score = go->AddComponent<ScoreText>();
    go->transform()->SetPosition({0.5f, 1.f, 0.f});
    score->Show(10);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.6f);
    std::vector<float> xs = DigitXs(*score);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[1] - xs[0], 0.224f, 1e-5f);
    EXPECT_NEAR((xs[0] + xs[1]) * 0.5f, 0.5f, 1e-5f);

    app.RunFrames(10);
    EXPECT_GT(go->transform()->position().y, 1.f);
    EXPECT_NEAR(DigitXs(*score)[1] - DigitXs(*score)[0], 0.224f, 1e-5f);  // rising keeps the pitch
    app.RunFrames(30);
    EXPECT_NEAR(go->transform()->position().y, 1.f + 30 * 0.025f, 1e-4f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(DigitTextTest, TheAddedBallsTextIsAPlusSignAndDigitsThatRiseAndHide) {
    engine::GameObject* go = engine::GameObject::Create("AddText", nullptr, false);
    auto* add = go->AddComponent<AddText>();
    go->transform()->SetPosition({2.f, 1.f, 0.f});
    go->SetActive(true);
    add->SetText(3);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
    std::vector<float> local;
    for (const auto& w : add->renderers())
        if (auto* r = w.get(); r && r->gameObject()->activeSelf())
            local.push_back(r->transform()->localPosition().x);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_NEAR(local[0], -0.07f, 1e-5f) << "the plus sign";
    EXPECT_NEAR(local[1], 0.07f, 1e-5f);
    add->SetText(-1);  // nothing for a negative value
    EXPECT_EQ(add->shownDigits(), 2);
    app.RunFrames(20);
    EXPECT_TRUE(go->activeSelf());
    app.RunFrames(15);
    EXPECT_FALSE(go->activeSelf()) << "gone about half a second later";
}
