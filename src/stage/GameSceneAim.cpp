// Aiming of the stage controller: a drag on the playfield in the default touch mode, the stage
// screen's slider in joystick mode.

#include <cmath>

#include "engine/core/Backend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "stage/GameScene.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "stage/field/Map.h"

using engine::Vector2;

namespace {
constexpr int kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCancelled = 4;

bool insidePlayfield(Vector2 p) {
    return p.x >= Map::MinPoint.x && p.x <= Map::MaxPoint.x && p.y >= Map::MinPoint.y &&
           p.y <= Map::MaxPoint.y;
}
// Returns the zero vector for lengths up to 1e-5, which avoids a division by zero when the touch
// lies on the launch point.
Vector2 unit(Vector2 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : Vector2{};
}
}  // namespace

Vector2 GameScene::DirectionOfAngle(float degrees) {
    float r = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}

// The launch point is the launcher's setup point, unless there is no BallData or that point is
// practically the origin; then the position computed for the current package stands in.
Vector2 GameScene::aimFrom(Vector2 p) const {
    BallData* balls = ballData.get();
    Vector2 s = balls && balls->setupPoint().sqrMagnitude() >= 9.9999994e-11f
                    ? balls->setupPoint()
                    : BallData::GetPosition(BallData::CurrentPackage().pixel);
    Vector2 d = unit(p - s);
    const float cone = static_cast<float>(StageData::Direction());
    Vector2 left = DirectionOfAngle(-cone * 0.5f), right = DirectionOfAngle(cone * 0.5f);
    // Comparing |x| is enough because the sine grows with the angle up to 90 degrees from
    // vertical. With a cone of 120, the edges have x = ±0.866, so a direction of (0.96, 0.28)
    // becomes the right edge (0.866, 0.5).
    if (std::fabs(left.x) < std::fabs(d.x)) d = d.x > 0.f ? right : left;
    // A point below the launcher aims upwards too: (0.6, -0.8) gives (0.6, 0.8).
    return {d.x, std::fabs(d.y)};
}

void GameScene::OnInputEvent(int phase, int /*id*/, float x, float y, float /*dx*/, float /*dy*/) {
    if (m_touchType != TouchType::DEFULT) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The event carries screen-normalised coordinates; the camera may be letterboxed, so the
    // point goes through the camera's screen conversion rather than its viewport one.
    engine::Vector3 screen{x * static_cast<float>(engine::Screen::width()),
                           y * static_cast<float>(engine::Screen::height()), 0.f};
    engine::Vector3 world = cam->ScreenToWorldPoint(screen);
    touchEventWithDefult(phase, {world.x, world.y});
}

void GameScene::touchEventWithDefult(int phase, Vector2 p) {
    Guide* g = guide.get();
    switch (phase) {
        case kBegan:
            // An aim starts only from IDLE, so touches in other states are ignored.
            if (insidePlayfield(p) && m_status == GameStatus::IDLE) {
                setStatus(GameStatus::AIM);
                if (g) g->setDirection(aimFrom(p));
                m_isTouching = true;
            }
            break;
        case kMoved:
            if (m_status != GameStatus::AIM) break;
            if (!insidePlayfield(p)) {
                // Dragging off the playfield drops the aim. Moving back in does not restore it,
                // since only a new touch leaves IDLE here.
                setStatus(GameStatus::IDLE);
            } else if (g) {
                g->setDirection(aimFrom(p));
            }
            break;
        case kEnded:
        case kStationary:
            if (m_status != GameStatus::AIM) break;
            {
                // Computed afresh from this event's point, so the launch needs neither a Guide nor
                // an earlier move event.
                Vector2 aim = aimFrom(p);
                launchBall({aim.x, aim.y, 0.f});
            }
            m_isTouching = false;
            break;
        case kCancelled:
            if (m_status != GameStatus::AIM) break;
            setStatus(GameStatus::IDLE);
            m_isTouching = false;
            break;
        default:
            break;
    }
}

void GameScene::setDirWithJoystick(float pValue) {
    const float cone = static_cast<float>(StageData::Direction());
    // Maps 0 to the left edge, 0.5 to straight up and 1 to the right edge; with a cone of 120,
    // 0.25 gives -30 degrees. The value is not clamped here.
    Vector2 d = DirectionOfAngle(-cone * 0.5f + cone * pValue);
    // Kept because the release in OnUIEvent launches along this direction, not towards the
    // pointer.
    m_joystickDirection = {d.x, d.y, 0.f};
    if (m_status == GameStatus::IDLE) {
        setStatus(GameStatus::AIM);
        m_isTouching = true;
    }
    if (Guide* g = guide.get()) g->setDirection(d);
}

void GameScene::OnUIEvent(int phase, const std::string& name, float, float) {
    if (m_touchType != TouchType::JOYSTICK) return;
    engine::Slider* slider = joystickSlider.get();
    switch (phase) {
        case kMoved:
        case kStationary:
            // An empty name or "CancelImage" under the pointer cancels the aim.
            if (m_status == GameStatus::AIM && (name.empty() || name == "CancelImage")) {
                setStatus(GameStatus::IDLE);
                m_isTouching = false;
                if (slider) {
                    // Recentred without notifying: a change that reached setDirWithJoystick in
                    // IDLE would start a new aim at once.
                    slider->SetValueWithoutNotify(0.5f);
                    // Stays locked until the release, which unlocks it below.
                    slider->SetInteractable(false);
                }
            }
            break;
        case kEnded:
            if (m_status == GameStatus::AIM && !name.empty()) {
                Vector2 d = unit({m_joystickDirection.x, m_joystickDirection.y});
                launchBall({d.x, d.y, 0.f});
                m_isTouching = false;
            }
            // Runs whatever the status, so a release after a cancelled aim launches nothing but
            // still recentres and unlocks the slider.
            if (slider) {
                slider->SetValueWithoutNotify(0.5f);
                slider->SetInteractable(true);
            }
            break;
        case kCancelled:
            if (m_status == GameStatus::AIM) {
                setStatus(GameStatus::IDLE);
                m_isTouching = false;
            }
            break;
        default:
            break;
    }
}
