/*
 * Carries one ball through a volley: IDLE at the launch point, LAUNCH in flight, CLEAN while it
 * glides home, END when parked, then IDLE again once the scene reports its own IDLE. Status
 * changes go through setStatus, which runs their side effects. In flight, FixedUpdate guards the
 * speed and OnCollisionEnter2D rewrites the velocity after a contact; they share the measured
 * speed and m_lastDirection. A wall trigger or the check in FixedUpdate calls takeBack, whose
 * glide coroutine ends in END and adds the ball's power to BallData's wait count.
 */
#include "stage/balls/BallController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/balls/CheckBallDeadLine.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/Map.h"

using engine::Vector2;

namespace {
// Vectors of length 0.00001 or less give zero instead of a division by almost nothing, so callers
// test the result against Vector2{} to mean "no direction".
Vector2 unit(Vector2 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : Vector2{};
}
// Positive angles turn counter-clockwise: (1, 0) by 90 degrees gives (0, 1). The correction signs
// below depend on this.
Vector2 rotate(Vector2 v, float degrees) {
    float r = degrees * engine::Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void BallController::Awake() {
    body = GetComponent<engine::Rigidbody2D>();
    collider = GetComponent<engine::CircleCollider2D>();
    renderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    if (GameScene* scene = GameScene::Instance()) ballData = scene->ballData.get();
    minYPoint = BallData::GetPosition(BallData::CurrentPackage().pixel).y;
}

void BallController::OnEnable() {
    // The subscription is keyed by this, which is how OnDisable finds it again. An inactive ball
    // therefore hears no status changes, and BallData resets such a ball when it puts it back into
    // play.
    if (GameScene* scene = GameScene::Instance())
        scene->OnChangeStatus.Add([this](GameStatus s) { changeGameScene(static_cast<int>(s)); }, this);
}

void BallController::OnDisable() {
    if (GameScene* scene = GameScene::Instance()) scene->OnChangeStatus.RemoveAll(this);
}

engine::Transform* BallController::spriteTransform() const {
    engine::SpriteRenderer* r = renderer.get();
    return r ? r->transform() : nullptr;
}

void BallController::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (engine::SpriteRenderer* r = renderer.get()) r->sprite = std::move(sprite);
}

void BallController::activeRenderer(bool isActive) {
    if (engine::SpriteRenderer* r = renderer.get()) r->SetEnabled(isActive);
}

// ---- properties ------------------------------------------------------------------------------------

void BallController::setPower(int value) {
    // An unchanged power skips the recolouring, so a new ball type has to call refreshColor
    // itself.
    if (value == m_power) return;
    m_power = value;
    refreshColor();
}

void BallController::refreshColor() {
    UserManager* user = UserManager::Instance();
    // The player's current ball type picks the colour; the ball's own id serves only when there is
    // no UserManager.
    engine::Color c = BallData::GetColor(user ? user->BallType() : id, m_power);
    c.a = 0.86f;
    if (engine::SpriteRenderer* r = renderer.get()) r->color = c;
}

void BallController::setStatus(Status value) {
    // Setting the same status twice does nothing, which keeps END from adding the ball's power
    // twice for one arrival.
    if (value == m_status) return;
    m_status = value;
    changeStatus();
}

void BallController::changeStatus() {
    engine::Rigidbody2D* rb = body.get();
    engine::CircleCollider2D* col = collider.get();
    switch (m_status) {
        case Status::IDLE:
            repeatCountX = repeatCountY = 0;
            // CLEAN and END switched the collider off, so it has to come back on before the next
            // launch.
            if (col) col->SetEnabled(true);
            if (rb) {
                rb->SetVelocity({0, 0});
                rb->Sleep();
            }
            break;
        case Status::LAUNCH:
            m_isFirstColl = false;
            m_launchFrame = 0;
            // The velocity is left alone here because launchMovementStart has already added the
            // push.
            if (rb) rb->WakeUp();
            activeRenderer(true);
            repeatCountX = repeatCountY = 0;
            break;
        case Status::CLEAN:
            if (rb) {
                rb->SetVelocity({0, 0});
                rb->SetAngularVelocity(0.f);
                rb->Sleep();
            }
            // Without a collider the ball glides home through blocks and other balls without
            // touching them.
            if (col) col->SetEnabled(false);
            break;
        case Status::END:
            // Balls of power 3 and 2 coming home raise the count from 0 to 5; setWaitCount caps
            // the sum at the volley's total.
            if (BallData* data = ballData.get()) data->setWaitCount(data->waitCount() + m_power);
            if (rb) {
                rb->SetVelocity({0, 0});
                rb->SetAngularVelocity(0.f);
            }
            if (col) col->SetEnabled(false);
            break;
    }
}

void BallController::changeGameScene(int stageStatus) {
    // Only parked balls are readied. One still in LAUNCH or CLEAN keeps its status when the scene
    // turns IDLE.
    if (stageStatus == static_cast<int>(GameStatus::IDLE) && m_status == Status::END) setStatus(Status::IDLE);
}

// ---- launch and flight -----------------------------------------------------------------------------

void BallController::launchMovementStart(Vector2 force) {
    if (m_status != Status::IDLE) return;
    Vector2 u = unit(force);
    // The heading is stored before the push, so keepCruisingSpeed has a direction to fall back on
    // even if the ball loses its speed before a healthy velocity was seen.
    dir = {u.x, u.y, 0.f};
    m_lastDirection = u;
    turnSprite();
    if (engine::Rigidbody2D* rb = body.get()) {
        rb->WakeUp();
        rb->AddForce(force, engine::ForceMode2D::Force);
    }
    setStatus(Status::LAUNCH);
}

void BallController::FixedUpdate() {
    switch (m_status) {
        case Status::IDLE:
            if (engine::Transform* s = spriteTransform()) s->SetLocalRotation(0.f);
            break;
        case Status::LAUNCH: {
            if (engine::Rigidbody2D* rb = body.get()) {
                // Measured from the body once the push has been integrated. While it reads 0 the
                // next step tries again, and since nothing in this class clears it, later flights
                // keep the same value.
                if (speed == 0.f) speed = rb->velocity().magnitude();
                keepCruisingSpeed(*rb);
            }
            ++m_launchFrame;
            Vector2 p = transform()->position();
            // Within half a unit of either side wall, in x only.
            bool nearSide =
                std::fabs(p.x - Map::MinPoint.x) <= 0.5f || std::fabs(p.x - Map::MaxPoint.x) <= 0.5f;
            // Second way home besides the trigger: after 60 physics steps (1.2 s at 0.02 s a
            // step), with at least one contact made, a ball low down beside a side wall is taken
            // back. The step and contact conditions keep a fresh launch near a wall from ending at
            // once.
            if (m_launchFrame >= 60 && m_isFirstColl && nearSide && p.y < CheckBallDeadLine::ValueY)
                takeBack();
            break;
        }
        case Status::CLEAN: {
            engine::Vector3 p = transform()->position();
            // Lifts a ball that is below the rest height; x and z stay as the glide set them.
            if (p.y < minYPoint) transform()->SetPosition({p.x, minYPoint, p.z});
            break;
        }
        case Status::END:
            break;
    }
}

void BallController::keepCruisingSpeed(engine::Rigidbody2D& rb) {
    Vector2 v = rb.velocity();
    // With a cruising speed of 13.3 the limit is 11.97: a ball at 12 is left alone and its heading
    // remembered, one at 11 is set back to 13.3 along the last remembered heading. The heading of
    // a slow ball is not stored, as it may be only a remnant of the contact that stopped it. A
    // speed still at 0 passes this test, so nothing is corrected before it is measured.
    if (v.magnitude() >= speed * kSpeedCollapse) {
        if (Vector2 u = unit(v); u != Vector2{}) m_lastDirection = u;
        return;
    }
    if (m_lastDirection == Vector2{}) return;
    rb.SetVelocity(m_lastDirection * speed);
    dir = {m_lastDirection.x, m_lastDirection.y, 0.f};
    turnSprite();
}

void BallController::turnSprite() {
    engine::Transform* s = spriteTransform();
    if (!s) return;
    // Works in degrees from the x axis, while the sprite's zero rotation points up, hence the 90
    // taken off below. Past 90 degrees the picture is mirrored and the package's tilt changes sign
    // with it: with an angle of 30, a heading of 60 gives -30 + 30 = 0, and a heading of 120 gives
    // 30 - 30 = 0 with x scale -1. A negative angle swaps which side is mirrored.
    float theta = std::atan2(dir.y, dir.x) * 57.29578f;
    int a = BallData::CurrentPackage().angle;
    float sx = theta <= 90.f ? 1.f : -1.f;
    if (a < 0) sx = -sx;
    s->SetLocalScale({sx, 1.f, 1.f});
    float absA = static_cast<float>(std::abs(a));
    s->SetLocalRotation(theta <= 90.f ? (theta - 90.f) + absA : (theta - 90.f) - absA);
}

// ---- contacts ------------------------------------------------------------------------------------------

void BallController::OnCollisionEnter2D(engine::Collision2D& collision) {
    if (m_status == Status::CLEAN || collision.contactCount == 0) return;
    engine::Rigidbody2D* rb = body.get();
    if (!rb) return;
    // A contact on the very first step of a flight comes before the speed was measured: the
    // speed the ball arrived with is its cruising speed (else every correction would stop it).
    if (speed == 0.f) speed = collision.relativeVelocity.magnitude();
    Vector2 v = rb->velocity();
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the function.
    const std::string& tag = collision.gameObject ? collision.gameObject->tag() : std::string();
    // Any tag containing "Wall" counts here, while the return trigger wants exactly "Wall".
    bool wall = tag.find("Wall") != std::string::npos;
    Vector2 point = collision.GetContact(0).point;
    Vector2 u = unit(v);
    bool corrected = false;
    // A y share of 0.1 or less is a heading within about 6 degrees of horizontal. Eight such
    // contacts in a row earn a correction, but not on a wall: there the count goes on growing and
    // the next contact with something else applies it.
    if (std::fabs(u.y) > 0.1f) {
        repeatCountX = 0;
    } else {
        ++repeatCountX;
        repeatCountY = 0;
        if (repeatCountX >= 8 && !wall) {
            repeatCountX = 0;
            v = correctionX(point, v);
            corrected = true;
        }
    }
    // After a correction u still describes the old heading, so the near-vertical test is skipped
    // for this contact.
    if (!corrected) {
        if (std::fabs(u.x) > 0.1f) {
            repeatCountY = 0;
        } else {
            repeatCountX = 0;
            ++repeatCountY;
            if (repeatCountY >= 8 && !wall) {
                repeatCountY = 0;
                v = correctionY(point, v);
            }
        }
    }
    // The order matters: the seam fix can return a heading along an axis, and baseChangeVector
    // then tilts it and sets the length to the cruising speed.
    v = edgeChangeVector(collision, v);
    v = baseChangeVector(v);
    rb->SetVelocity(v);
    velocity = v;
    Vector2 d = unit(v);
    dir = {d.x, d.y, 0.f};
    // A velocity of zero leaves the old heading in place, and keepCruisingSpeed uses it on the
    // next step to get the ball moving again.
    if (d != Vector2{}) m_lastDirection = d;
    turnSprite();
    m_isFirstColl = true;
}

Vector2 BallController::correctionX(Vector2 point, Vector2 v) const {
    Vector2 w = Vector2(transform()->position()) - point;
    // Turns a flat heading towards the side of the contact on which the ball's centre lies. With
    // the centre up and to the right and the ball leaving to the right, +10 degrees bends it
    // upwards; with the centre down and to the right, -10 bends it downwards.
    bool same = (w.x >= 0.f) == (w.y >= 0.f);
    return rotate(unit(v), same ? 10.f : -10.f) * speed;
}

Vector2 BallController::correctionY(Vector2 point, Vector2 v) const {
    Vector2 w = Vector2(transform()->position()) - point;
    // The signs are the reverse of correctionX because the heading is near vertical: with the
    // centre up and to the right and the ball rising, -10 degrees leans it to the right, away from
    // the contact.
    bool same = (w.x >= 0.f) == (w.y >= 0.f);
    return rotate(unit(v), same ? -10.f : 10.f) * speed;
}

// Repairs the slanted bounce a ball gets from the corner where two flush blocks meet. It rebuilds
// the incoming direction and reflects it off the face the two blocks share; in any doubtful case v
// comes back unchanged.
Vector2 BallController::edgeChangeVector(const engine::Collision2D& contact, Vector2 v) const {
    if (contact.contactCount == 0) return v;
    Vector2 n = unit(contact.GetContact(0).normal);
    if (std::fabs(n.x) <= 0.1f || std::fabs(n.y) <= 0.1f) return v;  // a flat face
    BlockController* b =
        contact.gameObject ? contact.gameObject->GetComponentInChildren<BlockController>(true) : nullptr;
    // A block with an empty rect has no edges to compare, so the bounce stands as physics made it.
    if (!b || (b->rect.width == 0.f && b->rect.height == 0.f)) return v;
    Vector2 point = contact.GetContact(0).point;
    static const int blockMask = engine::LayerMask::GetMask({"Block"});
    bool found = false;
    Vector2 normal;
    // Looks for neighbours within 0.025 of the contact. If there are several, the last one sets
    // the normal, and a single one that lines up with neither edge pair cancels the fix.
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(point, 0.025f, blockMask)) {
        if (c == contact.collider || c->isTrigger()) continue;
        BlockController* other = c->GetComponent<BlockController>();
        if (!other) continue;
        if (other->rect.width == 0.f && other->rect.height == 0.f) return v;
        const engine::Rect& A = b->rect;
        const engine::Rect& C = other->rect;
        // Equal left or right edges mean the blocks are stacked and share a vertical face, so a
        // normal of (0.7, 0.7) becomes (1, 0). Equal tops or bottoms give a vertical normal
        // instead.
        if (std::fabs(A.xMax() - C.xMax()) < 0.01f || std::fabs(A.xMin() - C.xMin()) < 0.01f) {
            normal = {n.x > 0.f ? 1.f : -1.f, 0.f};
            found = true;
        } else if (std::fabs(A.yMax() - C.yMax()) < 0.01f || std::fabs(A.yMin() - C.yMin()) < 0.01f) {
            normal = {0.f, n.y > 0.f ? 1.f : -1.f};
            found = true;
        } else {
            return v;
        }
    }
    if (!found) return v;
    // The body's velocity already holds the bad bounce, so the arrival heading comes from the
    // relative velocity, negated. Arriving along (-0.6, 0.8) on a normal of (1, 0), the ball
    // leaves along (0.6, 0.8).
    Vector2 d = -unit(contact.relativeVelocity) * speed;
    return d - normal * (2.f * Vector2::Dot(d, normal));
}

Vector2 BallController::baseChangeVector(Vector2 v) const {
    Vector2 u = unit(v);
    // Less than about 3 degrees off horizontal gets a 2 degree turn that points downwards either
    // way: (1, 0) becomes roughly (0.999, -0.035), and (-1, 0) gets the same drop.
    if (std::fabs(u.y) < 0.05f) return rotate(u * speed, u.x * speed > 0.f ? -2.f : 2.f);
    if (std::fabs(u.x) < 0.05f) {
        float centre = BallData::GetPosition(BallData::CurrentPackage().pixel).x;
        bool right = transform()->position().x > centre;
        bool up = u.y * speed > 0.f;
        // A near-vertical heading leans towards the middle of the field. Right of centre and
        // rising, +2 degrees turns (0, 1) to about (-0.035, 0.999).
        return rotate(u * speed, right == up ? 2.f : -2.f);
    }
    return u * speed;
}

// ---- return and glide home ----------------------------------------------------------------------------

void BallController::OnTriggerEnter2D(engine::Collider2D* other) {
    // takeBack leaves LAUNCH at once, so further triggers during the glide are ignored.
    if (m_status != Status::LAUNCH || !other) return;
    if (!other->CompareTag("Wall")) return;
    takeBack();
}

void BallController::takeBack() {
    // The scene gets the landing position before the ball is moved, and the setup point is read
    // afterwards, so a point set in response is already the target.
    if (GameScene* scene = GameScene::Instance()) scene->setBallPoint(transform()->position());
    BallData* data = ballData.get();
    Vector2 target = data ? data->setupPoint() : Vector2(transform()->position());
    engine::Vector3 p = transform()->position();
    // Snapping to the target height first makes the glide purely horizontal.
    transform()->SetPosition({p.x, target.y, p.z});
    setStatus(Status::CLEAN);
    cleanMovementStart(target);
}

void BallController::cleanMovementStart(Vector2 position) {
    // A recall can reach a ball that is already gliding; two routines moving it would compete and
    // both report END.
    StopCoroutine(m_glide);
    m_glide = StartCoroutine(cleanMovementRoutine(position));
}

engine::Routine BallController::cleanMovementRoutine(Vector2 target) {
    // Taken once, so the direction stays fixed for the whole glide.
    const Vector2 dist = target - Vector2(transform()->position());
    for (int i = 0;;) {
        if (engine::Rigidbody2D* rb = body.get()) {
            rb->SetVelocity({0, 0});
            rb->SetAngularVelocity(0.f);
            rb->Sleep();
        }
        if (engine::CircleCollider2D* c = collider.get()) c->SetEnabled(false);
        engine::Vector3 p = transform()->position();
        if (Vector2::Distance(p, target) < cleanMinDistance) break;
        // At a ball speed of 240 this is 24 x 1.5 = 36 units per second, or 0.72 a step of 0.02 s.
        Vector2 s = unit(dist) * (BallData::CleanSpeed() * 1.5f * engine::Time::deltaTime());
        float nx = p.x + s.x;
        // Stops before a step that would jump over the target, which a step longer than
        // cleanMinDistance could otherwise do again and again.
        bool passes = dist.x > 0.f ? nx > target.x : nx < target.x;
        if (passes) break;
        transform()->SetPosition({nx, p.y + s.y, p.z});
        co_await engine::WaitForFixedUpdate{};
        // After 60 steps the glide gives up and the ball is simply placed on the target below.
        if (++i >= 60) break;
    }
    // Even a ball that starts on its target waits one step, so cleanMovementStart has stored the
    // handle before the routine clears it.
    co_await engine::WaitForFixedUpdate{};
    setStatus(Status::END);
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({target.x, target.y, p.z});
    transform()->SetLocalRotation(0.f);
    m_glide = {};
}

void BallController::reset() {
    // The glide goes first, or it would later put a readied ball into END.
    StopAllCoroutines();
    m_glide = {};
    if (m_status == Status::IDLE) return;
    if (engine::Rigidbody2D* rb = body.get()) {
        rb->Sleep();
        rb->SetAngularVelocity(0.f);
    }
    if (engine::CircleCollider2D* c = collider.get()) c->SetEnabled(false);
    // The IDLE branch of changeStatus stops the ball and turns the collider on again. END is
    // skipped, so no power is added to the wait count.
    setStatus(Status::IDLE);
}
