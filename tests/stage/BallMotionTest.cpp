// Ball motion in the real stage: the contact corrections, the flat-face rebound at the seam of
// two flush blocks and the glide home, with balls shot by hand from chosen points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockKind.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

using engine::Vector2;

namespace {
/// Records every contact of its ball after the ball has handled it.
class ContactProbe : public engine::Behaviour {
  public:
    struct Hit {
        std::string tag;
        Vector2 velocity;  // after the ball's corrections
        Vector2 normal;
        int repeatCountX;
    };
    std::vector<Hit> hits;
    std::vector<engine::Collision2D> contacts;

  protected:
    void OnCollisionEnter2D(engine::Collision2D& c) override {
        auto* ball = GetComponent<BallController>();
        contacts.push_back(c);
        hits.push_back({c.gameObject ? c.gameObject->tag() : std::string(),
                        GetComponent<engine::Rigidbody2D>()->velocity(),
                        c.contactCount > 0 ? c.GetContact(0).normal : Vector2{}, ball->repeatCountX});
    }
};

constexpr int kHard = 99999;

float degrees(Vector2 v) {
    return std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg;
}
Vector2 direction(float degreesFromX) {
    float r = degreesFromX * engine::Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}
/// Smallest angle between two directions, in degrees.
float between(Vector2 a, Vector2 b) {
    float d = std::fabs(degrees(a) - degrees(b));
    return d > 180.f ? 360.f - d : d;
}

class BallMotionTest : public StageTest {
  protected:
    BallData* OpenMap(int stage, const std::vector<MapCell>& cells) {
        AddMap(stage, StageMapText(11, cells, 10));
        GameScene* scene = Open(stage);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return scene ? scene->ballData.get() : nullptr;
    }
    /// Fires pool ball `index` from `from` along `dir` with the launcher's force.
    ContactProbe* Shoot(BallData* balls, int index, Vector2 from, Vector2 dir) {
        BallController* ball = balls->pool[static_cast<size_t>(index)].get();
        engine::Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({from.x, from.y, p.z});
        auto* probe = ball->gameObject()->AddComponent<ContactProbe>();
        ball->launchMovementStart(dir.normalized() * static_cast<float>(StageData::BallSpeed()));
        return probe;
    }
};
}  // namespace

TEST_F(BallMotionTest, EightFlatBlockContactsTurnTheBallTenDegreesButWallsNever) {
    struct Case {
        const char* what;
        std::vector<MapCell> cells;
        Vector2 from;
        bool turns;
    };
    // Between two blocks a row apart the run of flat contacts is broken on the eighth; between
    // the side walls the run only counts.
    const Case cases[] = {
        {"blocks", {{3, 5, DEFULT, kHard}, {5, 5, DEFULT, kHard}}, {3.198f, 4.15f}, true},
        {"walls", {{4, 0, DEFULT, kHard}}, {3.198f, 6.2f}, false},
    };
    int stage = 1;
    for (const Case& c : cases) {
        BallData* balls = OpenMap(stage++, c.cells);
        ASSERT_NE(balls, nullptr);
        ContactProbe* probe = Shoot(balls, 0, c.from, direction(184.f));  // leftwards, 4 degrees down
        const size_t n = c.turns ? 8 : 10;
        ASSERT_TRUE(app->RunUntil([&] { return probe->hits.size() >= n; }, 10.f)) << c.what;
        for (size_t i = 0; i < n; ++i) {
            const auto& hit = probe->hits[i];
            EXPECT_EQ(hit.tag, c.turns ? "Block" : "Wall") << c.what << " contact " << i + 1;
            Vector2 before = i == 0 ? direction(184.f) : probe->hits[i - 1].velocity;
            Vector2 mirror{-before.x, before.y};
            float turn = between(hit.velocity, mirror);
            if (c.turns && i == 7) {
                EXPECT_NEAR(turn, 10.f, 0.05f) << c.what << " contact 8";
                EXPECT_EQ(hit.repeatCountX, 0);
            } else {
                EXPECT_NEAR(turn, 0.f, 0.05f) << c.what << " contact " << i + 1;
                EXPECT_EQ(hit.repeatCountX, static_cast<int>(i) + 1) << c.what << " contact " << i + 1;
            }
            EXPECT_NEAR(hit.velocity.magnitude(), balls->pool[0]->speed, 1e-3f);
        }
    }
}

TEST_F(BallMotionTest, FlatRunsLeaveEveryContactTiltedTwoDegrees) {
    BallData* balls = OpenMap(
        1, {{0, 5, DEFULT, kHard}, {8, 5, DEFULT, kHard}, {2, 9, DEFULT, kHard}, {6, 9, DEFULT, kHard}});
    ASSERT_NE(balls, nullptr);
    struct Case {
        const char* what;
        Vector2 from, dir;
        float expectedDegrees;  // of the velocity after the first contact, from +x
    };
    // Horizontal runs tilt downwards; vertical ones towards the centre line (x = 3.198).
    const Case cases[] = {
        {"left into a block", {3.198f, 3.9f}, {-1.f, 0.f}, -2.f},
        {"right into a block", {3.198f, 3.9f}, {1.f, 0.f}, -178.f},
        {"left into the wall", {3.198f, 5.5f}, {-1.f, 0.f}, -2.f},
        {"up right of centre", {4.758f, 3.f}, {0.f, 1.f}, -92.f},
        {"up left of centre", {1.638f, 3.f}, {0.f, 1.f}, -88.f},
    };
    std::vector<ContactProbe*> probes;
    for (size_t i = 0; i < std::size(cases); ++i)
        probes.push_back(Shoot(balls, static_cast<int>(i), cases[i].from, cases[i].dir));
    ASSERT_TRUE(app->RunUntil(
        [&] {
            for (ContactProbe* p : probes)
                if (p->hits.empty()) return false;
            return true;
        },
        5.f));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(degrees(probes[i]->hits[0].velocity), cases[i].expectedDegrees, 0.01f) << cases[i].what;
}

TEST_F(BallMotionTest, ACornerHitOnTheSeamOfTwoStackedBlocksRebouncesAsOffAFlatFace) {
    struct Case {
        const char* what;
        std::vector<MapCell> cells;
        bool seam;
    };
    // Column 4, rows 5 and 6: left faces at x = 2.808, the seam at y = 4.29. A lone block's
    // corner is a real corner and keeps the engine's bounce.
    const Case cases[] = {{"seam", {{4, 5, DEFULT, kHard}, {4, 6, DEFULT, kHard}}, true},
                          {"lone corner", {{4, 5, DEFULT, kHard}}, false}};
    int stage = 1;
    for (const Case& c : cases) {
        BallData* balls = OpenMap(stage++, c.cells);
        ASSERT_NE(balls, nullptr);
        BallController* ball = balls->pool[0].get();
        const Vector2 dir = direction(45.f);
        // After five steps of 0.2667 the ball overlaps the lower block's top-left corner.
        const float perStep =
            static_cast<float>(StageData::BallSpeed()) * 0.02f / BallController::kMass * 0.02f;
        const Vector2 impact{2.808f - 0.12f + 0.05f, 4.29f + 0.03f};
        ContactProbe* probe = Shoot(balls, 0, impact - dir * (5.f * perStep), dir);
        ASSERT_TRUE(app->RunUntil([&] { return !probe->hits.empty(); }, 2.f)) << c.what;
        const engine::Collision2D* corner = nullptr;
        for (const auto& contact : probe->contacts) {
            Vector2 n = contact.GetContact(0).normal;
            if (std::fabs(n.x) > 0.1f && std::fabs(n.y) > 0.1f) corner = &contact;
        }
        ASSERT_NE(corner, nullptr) << c.what << ": the ball should have met a block corner";
        if (c.seam) {
            Vector2 v = ball->GetComponent<engine::Rigidbody2D>()->velocity();
            EXPECT_NEAR(degrees(v), 135.f, 0.05f) << "x reversed, y kept";
        }
        // The seam rule answers from the incoming direction whatever velocity it is given.
        const Vector2 given{0.f, -ball->speed};
        Vector2 out = ball->edgeChangeVector(*corner, given);
        if (c.seam) {
            EXPECT_NEAR(degrees(out), 135.f, 0.05f) << c.what;
            EXPECT_NEAR(out.magnitude(), ball->speed, 1e-3f);
        } else {
            EXPECT_EQ(out, given) << c.what;
        }
    }
}

TEST_F(BallMotionTest, TheGlideHomeEndsAtTheTargetWithinSixtySteps) {
    BallData* balls = OpenMap(1, {{4, 0, DEFULT, kHard}});
    ASSERT_NE(balls, nullptr);
    const Vector2 target = BallData::GetPosition(BallData::CurrentPackage().pixel);
    struct Case {
        Vector2 offset;
        int minSteps, maxSteps;
    };
    // 0.72 units a step: 3.6 units glide in a few steps; 60 units are cut off after 60 steps.
    const Case cases[] = {{{0.1f, 0.f}, 1, 1}, {{-3.f, 2.f}, 3, 8}, {{-60.f, 0.f}, 61, 61}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        BallController* ball = balls->pool[i].get();
        ball->setStatus(BallController::Status::CLEAN);
        engine::Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({target.x + cases[i].offset.x, target.y + cases[i].offset.y, p.z});
        const int64_t start = engine::Time::fixedStepCount();
        ball->cleanMovementStart(target);
        ASSERT_TRUE(app->RunUntil([&] { return ball->status() == BallController::Status::END; }, 5.f));
        const int64_t steps = engine::Time::fixedStepCount() - start;
        EXPECT_GE(steps, cases[i].minSteps) << i;
        EXPECT_LE(steps, cases[i].maxSteps) << i;
        EXPECT_NEAR(ball->transform()->position().x, target.x, 1e-6f);
        EXPECT_NEAR(ball->transform()->position().y, target.y, 1e-6f);
    }
}
