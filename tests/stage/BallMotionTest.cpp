// Ball motion in the real stage: the contact corrections, the flat-face rebound at the seam of
// two flush blocks and the glide home, with balls shot by hand from chosen points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/UserManager.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/balls/BallFlightAudit.h"
#include "stage/blocks/BlockController.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"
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
    // Full copies of the collisions, for the tests that need the contact point or hand a contact
    // back to the ball's own rules.
    std::vector<engine::Collision2D> contacts;

  protected:
    // The values read here are the corrected ones because the ball's handler runs first; Shoot
    // adds the probe to a ball that already has its controller. A collision with no object gets an
    // empty tag, one with no contact point a zero normal.
    void OnCollisionEnter2D(engine::Collision2D& c) override {
        auto* ball = GetComponent<BallController>();
        contacts.push_back(c);
        hits.push_back({c.gameObject ? c.gameObject->tag() : std::string(),
                        GetComponent<engine::Rigidbody2D>()->velocity(),
                        c.contactCount > 0 ? c.GetContact(0).normal : Vector2{}, ball->repeatCountX});
    }
};

// Last value of every cell in these maps; the tests need their blocks to be still standing after
// many contacts.
constexpr int kHard = 99999;

float degrees(Vector2 v) {
    return std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg;
}
// Inverse of degrees(): 0 is right and 90 is up, unlike GameScene::DirectionOfAngle, where 0 is
// up.
Vector2 direction(float degreesFromX) {
    float r = degreesFromX * engine::Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}
/// Smallest angle between two directions, in degrees.
float between(Vector2 a, Vector2 b) {
    // Directions at 179 and -179 degrees differ by 358 here, which the next line turns into 2.
    float d = std::fabs(degrees(a) - degrees(b));
    return d > 180.f ? 360.f - d : d;
}

class BallMotionTest : public StageTest {
  protected:
    // Writes the map, opens the stage and waits until it is ready to shoot. Returns null if the
    // scene did not open, which callers check; tests that open several maps give each its own
    // stage number.
    BallData* OpenMap(int stage, const std::vector<MapCell>& cells, int balls = 10) {
        AddMap(stage, StageMapText(11, cells, balls));
        // The aim guide on (a new player starts with it off): its path stops at the first block.
        if (UserManager* user = UserManager::Instance()) user->SetGuideType(0);
        GameScene* scene = Open(stage);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return scene ? scene->ballData.get() : nullptr;
    }
    /// Fires pool ball `index` from `from` along `dir` with the launcher's force.
    ContactProbe* Shoot(BallData* balls, int index, Vector2 from, Vector2 dir) {
        // The index should name a ball not yet shot in this stage, as each call adds another
        // probe. Position and probe come before the launch, so that the first contact is on
        // record, and dir may have any length but zero.
        BallController* ball = balls->pool[static_cast<size_t>(index)].get();
        engine::Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({from.x, from.y, p.z});
        auto* probe = ball->gameObject()->AddComponent<ContactProbe>();
        ball->launchMovementStart(dir.normalized() * static_cast<float>(StageData::BallSpeed()));
        return probe;
    }
};
}  // namespace

// Compares each rebound with a plain mirror bounce, taking the velocity recorded at the previous
// contact as the incoming one. The block case runs in the gap of column 4, where the ball's centre
// can move 0.78 - 2 * 0.12 = 0.54 units across; at 4 degrees it drops about 0.04 a crossing, so
// eight contacts stay on the same two faces.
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
        // The walls get two contacts more than the run of eight, to show that the count goes past
        // it without a turn.
        const size_t n = c.turns ? 8 : 10;
        ASSERT_TRUE(app->RunUntil([&] { return probe->hits.size() >= n; }, 10.f)) << c.what;
        for (size_t i = 0; i < n; ++i) {
            const auto& hit = probe->hits[i];
            EXPECT_EQ(hit.tag, c.turns ? "Block" : "Wall") << c.what << " contact " << i + 1;
            Vector2 before = i == 0 ? direction(184.f) : probe->hits[i - 1].velocity;
            // A plain bounce off an upright face reverses x and keeps y, so turn is what the rules
            // added to it.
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

// Shoots exactly flat or upright, where a plain bounce would send the ball back along its own
// path. The left shot would leave at 0 degrees and is expected at -2; the right one would leave at
// 180 and is expected at 182, which atan2 gives as -178. An upward shot comes back at -92 right of
// the centre, leaning left, and at -88 left of it.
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

// Places a discrete-flight ball so that it ends a step overlapping the corner, then checks the
// flown rebound and a direct call of edgeChangeVector. A flat rebound turns 45 degrees into 135.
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
        // Such corner contacts come from discrete flight sinking into the seam (the game's exact
        // flight meets the seam as the flat face it is, below): the rule must still answer them.
        ball->GetComponent<engine::Rigidbody2D>()->SetCollisionDetectionMode(
            engine::CollisionDetectionMode2D::Discrete);
        const Vector2 dir = direction(45.f);
        // After five steps of 0.2667 the ball overlaps the lower block's top-left corner.
        const float perStep =
            static_cast<float>(StageData::BallSpeed()) * 0.02f / BallController::kMass * 0.02f;
        // The centre is then 0.07 left of the face and 0.03 above the seam, about 0.076 from the
        // corner and so within the radius of 0.12.
        const Vector2 impact{2.808f - 0.12f + 0.05f, 4.29f + 0.03f};
        // Starting a whole number of steps back matters: discrete flight tests the position at the
        // end of a step, and another distance would end that step elsewhere.
        ContactProbe* probe = Shoot(balls, 0, impact - dir * (5.f * perStep), dir);
        ASSERT_TRUE(app->RunUntil([&] { return !probe->hits.empty(); }, 2.f)) << c.what;
        // Picks a contact whose normal leans in both axes, as a flat face gives one near zero. The
        // pointer goes into probe->contacts, so no frame may run while it is in use: a new contact
        // could move the elements.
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
        // The velocity passed in points straight down, unlike the flight, so an answer of 135
        // degrees shows that the contact's incoming direction was used.
        Vector2 out = ball->edgeChangeVector(*corner, given);
        if (c.seam) {
            EXPECT_NEAR(degrees(out), 135.f, 0.05f) << c.what;
            EXPECT_NEAR(out.magnitude(), ball->speed, 1e-3f);
        } else {
            EXPECT_EQ(out, given) << c.what;
        }
    }
}

// Counts fixed steps from cleanMovementStart to END. An offset of 0.1 is less than one step of
// 0.72 and takes 1; (-3, 2) is 3.6 long and needs about 5; 60 units would need 84, so the limit
// ends that glide.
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
        // Steps are counted, not frames, since a frame can run none or several of them.
        const int64_t start = engine::Time::fixedStepCount();
        ball->cleanMovementStart(target);
        ASSERT_TRUE(app->RunUntil([&] { return ball->status() == BallController::Status::END; }, 5.f));
        const int64_t steps = engine::Time::fixedStepCount() - start;
        EXPECT_GE(steps, cases[i].minSteps) << i;
        EXPECT_LE(steps, cases[i].maxSteps) << i;
        // Holds for the cut-off glide too: the ball ends on the target, however far it still had
        // to go.
        EXPECT_NEAR(ball->transform()->position().x, target.x, 1e-6f);
        EXPECT_NEAR(ball->transform()->position().y, target.y, 1e-6f);
    }
}

// No detection mode is set, so the ball keeps the one the game gives it. At the seam a corner
// contact would lean in both axes; the normal of (-1, 0) and the rebound from 45 to 135 degrees
// show a flat face.
TEST_F(BallMotionTest, ExactFlightMeetsTheSeamOfTwoStackedBlocksAsAFlatFace) {
    BallData* balls = OpenMap(1, {{4, 5, DEFULT, kHard}, {4, 6, DEFULT, kHard}});
    ASSERT_NE(balls, nullptr);
    const Vector2 dir = direction(45.f);
    // Aimed so the ball's centre meets the left face exactly at the seam (x = 2.808, y = 4.29).
    const Vector2 impact{2.808f - 0.12f, 4.29f};
    ContactProbe* probe = Shoot(balls, 0, impact - dir * 1.2f, dir);
    ASSERT_TRUE(app->RunUntil([&] { return !probe->hits.empty(); }, 2.f));
    EXPECT_NEAR(probe->hits[0].normal.x, -1.f, 1e-4f);
    EXPECT_NEAR(probe->hits[0].normal.y, 0.f, 1e-4f);
    EXPECT_NEAR(degrees(probe->hits.back().velocity), 135.f, 0.05f);
}

TEST_F(BallMotionTest, CorrectionsTurnTheBallTowardsTheSideTheContactRules) {
    BallData* balls = OpenMap(1, {{4, 10, DEFULT, kHard}});
    ASSERT_NE(balls, nullptr);
    BallController* ball = balls->pool[0].get();
    ball->speed = 13.f;
    ball->transform()->SetPosition({3.f, 4.f, 0.f});
    auto turned = [](Vector2 v, float deg) {
        float r = deg * engine::Mathf::Deg2Rad;
        Vector2 u = v.normalized();
        return Vector2{u.x * std::cos(r) - u.y * std::sin(r), u.x * std::sin(r) + u.y * std::cos(r)} * 13.f;
    };
    struct Case {
        Vector2 point;   // contact point; the ball is at (3, 4)
        float xDegrees;  // correctionX's turn, counter-clockwise positive
    };
    // The offset ball - point: same signs (zero counts as positive) turn X by +10, else -10; Y
    // turns the other way.
    const Case cases[] = {{{2.f, 3.f}, 10.f},  {{4.f, 5.f}, 10.f}, {{4.f, 3.f}, -10.f},
                          {{2.f, 5.f}, -10.f}, {{3.f, 3.f}, 10.f}, {{4.f, 4.f}, -10.f}};
    // About 6.01 long, so a result of length 13 shows that the corrections rescale to the ball's
    // speed as well as turn.
    const Vector2 v{-6.f, 0.4f};
    // For the point (4, 3) the offset is (-1, 1): the signs differ, so X turns by -10 and Y by
    // +10. For (3, 3) it is (0, 1), where zero counts as positive, so X turns by +10.
    for (const Case& c : cases) {
        Vector2 x = ball->correctionX(c.point, v), y = ball->correctionY(c.point, v);
        Vector2 wantX = turned(v, c.xDegrees), wantY = turned(v, -c.xDegrees);
        EXPECT_NEAR(x.x, wantX.x, 1e-4f) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(x.y, wantX.y, 1e-4f) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(y.x, wantY.x, 1e-4f) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(y.y, wantY.y, 1e-4f) << c.point.x << ", " << c.point.y;
    }
}

// Upright counterpart of the side-to-side run: a plain bounce here keeps x and reverses y. In the
// 7 degree case all eight bounces must be plain.
TEST_F(BallMotionTest, EightNearlyVerticalBlockContactsTurnTheBallButASteeperRunNever) {
    struct Case {
        float degreesFromUp;
        bool turns;
    };
    // 4 degrees: |u.x| = 0.07, inside the run's 0.1; 7 degrees: 0.12, outside it.
    const Case cases[] = {{4.f, true}, {7.f, false}};
    int stage = 1;
    for (const Case& c : cases) {
        // One column, a row between the blocks: the ball bounces between their faces.
        BallData* balls = OpenMap(stage++, {{4, 4, DEFULT, kHard}, {4, 6, DEFULT, kHard}});
        ASSERT_NE(balls, nullptr);
        // Starts 0.28 left of the column's centre because both directions lean right. At 7 degrees
        // a pass of 0.54 units drifts about 0.07, so eight contacts take roughly half a unit and
        // stay short of the column's right edge at 3.588.
        ContactProbe* probe = Shoot(balls, 0, {3.198f - 0.28f, 3.51f}, direction(90.f - c.degreesFromUp));
        ASSERT_TRUE(app->RunUntil([&] { return probe->hits.size() >= 8; }, 10.f)) << c.degreesFromUp;
        for (size_t i = 0; i < 8; ++i) {
            const auto& hit = probe->hits[i];
            ASSERT_EQ(hit.tag, "Block") << c.degreesFromUp << " contact " << i + 1;
            Vector2 before = i == 0 ? direction(90.f - c.degreesFromUp) : probe->hits[i - 1].velocity;
            float turn = between(hit.velocity, {before.x, -before.y});
            bool eighth = i == 7;
            EXPECT_NEAR(turn, c.turns && eighth ? 10.f : 0.f, 0.05f)
                << c.degreesFromUp << " contact " << i + 1;
        }
    }
}

// Fires 100 balls at the cluster's outline and samples the flying ones 400 times, so that sinking
// or slowing between contacts is seen as well as at them.
TEST_F(BallMotionTest, HundredShotsIntoTheSeamsOfATwoByTwoClusterNeverSinkInAndKeepTheirSpeed) {
    BallData* balls = OpenMap(
        1, {{3, 6, DEFULT, kHard}, {4, 6, DEFULT, kHard}, {3, 7, DEFULT, kHard}, {4, 7, DEFULT, kHard}}, 100);
    ASSERT_NE(balls, nullptr);
    engine::Rect box{};
    bool first = true;
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        // The first block replaces the zero rectangle, which would otherwise stretch the union to
        // the origin.
        if (first) box = b->rect;
        float x0 = std::min(box.xMin(), b->rect.xMin()), y0 = std::min(box.yMin(), b->rect.yMin());
        float x1 = std::max(box.xMax(), b->rect.xMax()), y1 = std::max(box.yMax(), b->rect.yMax());
        box = {x0, y0, x1 - x0, y1 - y0};
        first = false;
    }
    ASSERT_NEAR(box.width, 2.f * 0.78f, 1e-3f);
    // Targets on the cluster's outline: its corners and seams, and just beside them.
    const float cx = box.center().x, cy = box.center().y;
    std::vector<Vector2> targets;
    // Five offsets times four targets are 20, times five origins 100: one shot for each ball asked
    // of OpenMap.
    for (float d : {-0.13f, -0.05f, 0.f, 0.05f, 0.13f}) {
        targets.push_back({cx + d, box.yMin()});          // bottom seam
        targets.push_back({box.xMin(), cy + d});          // left seam
        targets.push_back({box.xMax(), cy + d});          // right seam
        targets.push_back({box.xMin() + d, box.yMin()});  // bottom corners
    }
    const float launchY = BallData::GetPosition(BallData::CurrentPackage().pixel).y;
    const float origins[] = {0.4f, 1.6f, 3.2f, 4.8f, 6.0f};
    std::vector<ContactProbe*> probes;
    int index = 0;
    for (float ox : origins)
        for (Vector2 t : targets) {
            Vector2 from{ox, launchY};
            probes.push_back(Shoot(balls, index++, from, t - from));
        }
    ASSERT_EQ(index, 100);

    const int solid = engine::LayerMask::GetMask({"Block", "Wall"});
    // Force times the 0.02 s step over the mass is the speed every ball should hold; with steps of
    // 0.2667 units that is about 13.33 units a second.
    const float cruising = static_cast<float>(StageData::BallSpeed()) * 0.02f / BallController::kMass;
    // The first two count ball-steps, not balls: one ball inside a block for ten samples adds ten.
    int inside = 0, offSpeed = 0, clusterHits = 0;
    for (int step = 0; step < 400; ++step) {
        // A tick may run no fixed step, so ticking goes on until at least one more is done.
        const int64_t target = engine::Time::fixedStepCount() + 1;
        while (engine::Time::fixedStepCount() < target) app->Tick();
        for (auto& w : balls->pool) {
            BallController* ball = w.get();
            if (ball->status() != BallController::Status::LAUNCH || ball->speed == 0.f) continue;
            Vector2 p = ball->transform()->position();
            for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(p, 0.f, solid))
                if (!c->isTrigger() && c->OverlapPoint(p)) ++inside;
            float v = ball->GetComponent<engine::Rigidbody2D>()->velocity().magnitude();
            if (std::fabs(v - cruising) > 1e-3f) ++offSpeed;
        }
    }
    for (ContactProbe* p : probes) {
        clusterHits += !p->hits.empty() && p->hits[0].tag == "Block";
        for (const auto& hit : p->hits) EXPECT_NEAR(hit.velocity.magnitude(), cruising, 1e-3f);
    }
    EXPECT_EQ(inside, 0) << "ball-steps with a centre inside a solid collider";
    EXPECT_EQ(offSpeed, 0) << "ball-steps away from the cruising speed";
    // Not 100, as a target 0.13 outside a corner is further off than the ball's radius of 0.12 and
    // can be missed.
    EXPECT_GE(clusterHits, 80) << "most shots meet the cluster first";
    for (auto& w : balls->pool) EXPECT_NEAR(w->speed, cruising, 1e-3f);
}

// Runs the same volley in both modes. The discrete one is there to show that the audit does notice
// sinking, without which zero faults in the other mode would prove little.
TEST_F(BallMotionTest, TheFlightAuditCountsSinkingBallsOfDiscreteFlightAndNoneInTheGamesFlight) {
    struct Case {
        engine::CollisionDetectionMode2D mode;
        bool faults;
    };
    const Case cases[] = {{engine::CollisionDetectionMode2D::Discrete, true},
                          {engine::CollisionDetectionMode2D::SweptCircle, false}};
    int stage = 1;
    for (const Case& c : cases) {
        BallData* balls = OpenMap(
            stage++,
            {{3, 6, DEFULT, kHard}, {4, 6, DEFULT, kHard}, {3, 7, DEFULT, kHard}, {4, 7, DEFULT, kHard}},
            100);
        ASSERT_NE(balls, nullptr);
        BallFlightAudit* audit = BallFlightAudit::Install();
        // Starts both cases from zero, so the faults of the discrete volley are not counted in the
        // second.
        audit->ResetCounts();
        for (auto& w : balls->pool) w->GetComponent<engine::Rigidbody2D>()->SetCollisionDetectionMode(c.mode);
        GameScene* scene = GameScene::Instance();
        scene->setStatus(GameStatus::AIM);
        // Launched through the scene, not by Shoot, so that the whole volley goes out; the
        // direction is about 7 degrees right of straight up.
        scene->launchBall({0.12f, 0.99f, 0.f});
        app->RunUntil([&] { return balls->isEnd; }, 60.f);
        const auto& n = audit->counts();
        EXPECT_GE(n.flights, 100);
        if (c.faults) {
            EXPECT_GT(n.penetrations, 0) << n.Describe();
        } else {
            EXPECT_EQ(n.penetrations + n.deadStops + n.slowed + n.missedTriggers, 0) << n.Describe();
        }
    }
}

// Reads the guide's first end point and second segment, then shoots a ball the same way and
// compares its contact and its flight after the bounce. The third map brings in circles and
// triangles, so the rebound is not just a change of sign in x or y.
TEST_F(BallMotionTest, TheGuidesFirstSegmentAndReflectionAreTheFirstBallsPath) {
    const std::vector<MapCell> maps[] = {
        {{8, 10, DEFULT, kHard}},
        {{1, 6, DEFULT, kHard}, {4, 7, DEFULT, kHard}, {7, 5, DEFULT, kHard}, {2, 9, DEFULT, kHard}},
        {{2, 6, CIRCLE, kHard},
         {6, 7, TRIANGLE_TOP_RIGHT, kHard},
         {4, 9, TRIANGLE_TOP_LEFT, kHard},
         {7, 3, CIRCLE, kHard}},
    };
    int stage = 1, compared = 0;
    for (const auto& cells : maps) {
        BallData* balls = OpenMap(stage, cells, 20);
        ASSERT_NE(balls, nullptr);
        GameScene* scene = GameScene::Instance();
        Guide* guide = scene->guide.get();
        const float r = BallData::CurrentPackage().radius * BallData::kColliderScale;
        int index = 0;
        // Gives 17 aims a map, within the 20 balls asked for, as each compared aim uses a new
        // ball.
        for (float aim = -72.f; aim <= 72.f; aim += 9.f) {
            SCOPED_TRACE("map " + std::to_string(stage) + " aim " + std::to_string(aim));
            const Vector2 d = GameScene::DirectionOfAngle(aim);
            // The guide is drawn in the AIM status, and its points are up to date after the tick.
            scene->setStatus(GameStatus::AIM);
            guide->setDirection(d);
            app->Tick();
            ASSERT_TRUE(guide->isActive);
            const Vector2 e1 = guide->firstPointTr->transform()->position();
            const float segmentDegrees = guide->lineList[1]->transform()->parent()->rotation();
            const Vector2 reflected = direction(segmentDegrees);
            // The anti-stuck rules reshape nearly flat or upright bounces: not this comparison.
            if (std::fabs(reflected.y) < 0.1f || std::fabs(reflected.x) < 0.1f) continue;

            // A set-up point at the origin counts as not set, and the default launch position is
            // used instead.
            const Vector2 s = balls->setupPoint().sqrMagnitude() > 0.f
                                  ? balls->setupPoint()
                                  : BallData::GetPosition(BallData::CurrentPackage().pixel);
            BallController* ball = balls->pool[static_cast<size_t>(index++)].get();
            ContactProbe* probe = Shoot(balls, index - 1, s, d);
            ASSERT_TRUE(app->RunUntil([&] { return !probe->hits.empty(); }, 5.f));
            const engine::Collision2D& hit = probe->contacts[0];
            // The contact point lies on the surface; one radius along the normal gives the ball's
            // centre, which is what the guide's end point marks.
            const Vector2 centre = hit.GetContact(0).point + hit.GetContact(0).normal * r;
            EXPECT_NEAR(centre.x, e1.x, 1e-3f);
            EXPECT_NEAR(centre.y, e1.y, 1e-3f);
            // After the bounce the ball flies along the second segment.
            Vector2 u = probe->hits[0].velocity.normalized();
            EXPECT_NEAR(u.x, reflected.x, 1e-3f);
            EXPECT_NEAR(u.y, reflected.y, 1e-3f);
            Vector2 p = ball->transform()->position();
            Vector2 off = p - e1;
            // The cross product with a unit vector is the distance from the line, however far the
            // ball has flown since the bounce.
            EXPECT_NEAR(off.x * reflected.y - off.y * reflected.x, 0.f, 1e-3f)
                << "on the second segment's line";
            ball->reset();
            ++compared;
        }
        ++stage;
    }
    // Some of the 51 aims may be skipped above; this keeps the test from passing with few or none
    // compared.
    EXPECT_GE(compared, 30);
}
