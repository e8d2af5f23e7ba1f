/*
 * Flies circle bodies by exact sweeps instead of leaving their motion to the solver, and records
 * the contact events that result. BeginStep must run before the flights of a step: it rebuilds the
 * grid of static pieces if that is stale, places the moving pieces and sizes the candidate buffer
 * that gather fills. Fly then integrates the velocity and goes from contact to contact, gathering
 * nearby pieces for each leg, stopping at the earliest solid hit and bouncing. The body's touches_
 * list carries over from step to step, so that a lasting contact is reported once when it begins
 * and once when it ends.
 */
#include "engine/physics/internal/SweptFlight.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2DConvert.h"

namespace engine::detail {

namespace {
// Grid cells of about a block; a huge world gets bigger cells rather than more of them.
constexpr float kCellSize = 1.f;
// A world 640 wide gets cells of 10 rather than 640 columns.
constexpr int kMaxCellsPerSide = 64;
static_assert(kMaxCellsPerSide <= 65536, "cell coordinates are kept in 16 bits");

float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// The fixture's user data must hold its Collider2D, because callers such as place use the result
// without a null check.
Collider2D* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Works on its own copy of the piece. Points get the full transform but normals only the rotation,
// since moving a direction would bend it. The radius stays, because a b2Transform has no scale.
ShapeView toWorld(ShapeView v, const b2Transform& xf) {
    v.center = FromB2(b2Mul(xf, ToB2(v.center)));
    if (v.circle) return v;
    for (int i = 0; i < v.count; ++i) {
        v.vertices[i] = FromB2(b2Mul(xf, ToB2(v.vertices[i])));
        v.normals[i] = FromB2(b2Mul(xf.q, ToB2(v.normals[i])));
    }
    return v;
}

Vector2 vmin(Vector2 a, Vector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}
Vector2 vmax(Vector2 a, Vector2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Boxes that merely share an edge count as overlapping.
bool boxesOverlap(Vector2 alo, Vector2 ahi, Vector2 blo, Vector2 bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y;
}

// The returned reference points into `events` and is good only until the next event is added.
ContactEvent& record(std::vector<ContactEvent>& events, ContactEvent::Kind kind, Collider2D* ball,
                     Collider2D* other) {
    ContactEvent& e = events.emplace_back();
    e.kind = kind;
    e.a = ball;
    e.b = other;
    return e;
}

// `normal` points out of the obstacle towards the ball, and `relativeVelocity` is the obstacle's
// minus the ball's, taken before the bounce. A ball falling at (0,-5) onto a still floor arrives
// with normal (0,1) and velocity (0,5), and is stored with normal (0,-1).
void recordEnter(std::vector<ContactEvent>& events, Collider2D* ball, Collider2D* other, Vector2 point,
                 Vector2 normal, Vector2 relativeVelocity) {
    ContactEvent& e = record(events, ContactEvent::Kind::CollisionEnter, ball, other);
    e.normal = -normal;  // events run from a (the ball) to b
    e.relativeVelocity = relativeVelocity;
    e.pointCount = 1;
    e.points[0] = point;
    e.separations[0] = 0.f;
    e.pointVelocities[0] = relativeVelocity;
}

void recordExit(std::vector<ContactEvent>& events, Collider2D* ball, const FlightTouch& t,
                Vector2 ballVelocity) {
    ContactEvent& e =
        record(events, t.trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit, ball,
               t.collider);
    // Trigger exits keep a zero relative velocity; a collider without a rigidbody counts as
    // standing still.
    if (!t.trigger) {
        Rigidbody2D* rb = t.collider->attachedRigidbody();
        e.relativeVelocity = (rb ? rb->velocity() : Vector2{}) - ballVelocity;
    }
}

// The pointer goes into the vector, so any push or erase on the list ends its use.
FlightTouch* findTouch(std::vector<FlightTouch>& list, const Collider2D* c) {
    for (auto& t : list)
        if (t.collider == c) return &t;
    return nullptr;
}
}  // namespace

// Whether the circle still touches any piece of `c` (the pieces as the world has them now).
bool SweptFlight::touches(const Collider2D& c, Vector2 centre, float r) {
    const float reach = r + kFlightContactSlack;
    b2AABB near;
    near.lowerBound = ToB2(centre - Vector2{reach, reach});
    near.upperBound = ToB2(centre + Vector2{reach, reach});
    // A disabled body has no broadphase proxies and therefore no box to ask for, so its pieces go
    // straight to the exact test.
    for (const b2Fixture* f : c.fixtures_) {
        // Box2D's own box of the piece first (padded, and current for bodies in its broadphase).
        if (f->GetBody()->IsEnabled() && !b2TestOverlap(f->GetAABB(0), near)) continue;
        if (BallTouches(toWorld(ViewOf(f), f->GetBody()->GetTransform()), centre, r)) return true;
    }
    return false;
}

// ---- obstacles ------------------------------------------------------------------------------------

SweptFlight::Obstacle SweptFlight::place(b2Fixture* f) {
    Obstacle o;
    o.body = f->GetBody();
    o.shape = toWorld(ViewOf(f), o.body->GetTransform());
    o.fixture = f;
    o.collider = colliderOf(f);
    // One bit per layer, matched against the collide mask in gather; the layer must lie within 0
    // to 31.
    o.layerBit = 1u << o.collider->layer_;
    o.sensor = f->IsSensor();
    // Kinematic bodies count as moving too, so their velocity takes part in the bounce.
    o.moving = o.body->GetType() != b2_staticBody;
    if (o.shape.circle) {
        Vector2 r{o.shape.radius, o.shape.radius};
        o.lo = o.shape.center - r;
        o.hi = o.shape.center + r;
    } else {
        o.lo = o.hi = o.shape.vertices[0];
        for (int i = 1; i < o.shape.count; ++i) {
            o.lo = vmin(o.lo, o.shape.vertices[i]);
            o.hi = vmax(o.hi, o.shape.vertices[i]);
        }
    }
    return o;
}

void SweptFlight::rebuildGrid(b2World& world) {
    staticDirty_ = false;
    statics_.clear();
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody || !b->IsEnabled()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) statics_.push_back(place(f));
    }
    cellStart_.clear();
    cellItems_.clear();
    // Zero columns tell gather that there is no grid to look into.
    columns_ = rows_ = 0;
    if (statics_.empty()) return;

    Vector2 lo = statics_[0].lo, hi = statics_[0].hi;
    for (const Obstacle& o : statics_) {
        lo = vmin(lo, o.lo);
        hi = vmax(hi, o.hi);
    }
    Vector2 extent = hi - lo;
    // An extent of 200 by 10 gives cells of 200 / 64 = 3.125, hence 64 columns and ceil(3.2) = 4
    // rows.
    cellSize_ = std::max(kCellSize, std::max(extent.x, extent.y) / static_cast<float>(kMaxCellsPerSide));
    origin_ = lo;
    // The lower bound of 1 keeps a column when all pieces lie on one vertical line and the extent
    // is zero.
    columns_ = std::clamp(static_cast<int>(std::ceil(extent.x / cellSize_)), 1, kMaxCellsPerSide);
    rows_ = std::clamp(static_cast<int>(std::ceil(extent.y / cellSize_)), 1, kMaxCellsPerSide);

    inverseCell_ = 1.f / cellSize_;
    gridHi_ = origin_ + Vector2{columns_ * cellSize_, rows_ * cellSize_};
    auto cellRange = [&](const Obstacle& o, int& x0, int& y0, int& x1, int& y1) {
        x0 = column(o.lo.x);
        y0 = row(o.lo.y);
        x1 = column(o.hi.x);
        y1 = row(o.hi.y);
    };
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Counting sort into one flat array. Counts go one slot late, so the running sum turns them
    // into start offsets: counts 2, 0, 3 are stored as 0,2,0,3 and become 0,2,2,5, and cell i owns
    // the items from cellStart_[i] up to cellStart_[i + 1].
    cellStart_.assign(cells + 1, 0);
    for (const Obstacle& o : statics_) {
        int x0, y0, x1, y1;
        cellRange(o, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(y * columns_ + x) + 1];
    }
    for (size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
    cellItems_.resize(cellStart_[cells]);
    // A write position per cell, kept apart so that cellStart_ itself stays intact for lookups.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < statics_.size(); ++i) {
        const Obstacle& o = statics_[i];
        int x0, y0, x1, y1;
        cellRange(o, x0, y0, x1, y1);
        // The item repeats the box and layer bit, so gather can reject a piece without reading its
        // Obstacle. The first column and row let it recognise a piece that is listed in several
        // cells.
        CellItem item{o.lo,
                      o.hi,
                      o.layerBit,
                      static_cast<uint32_t>(i),
                      static_cast<uint16_t>(x0),
                      static_cast<uint16_t>(y0),
                      o.sensor};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cellItems_[fill[static_cast<size_t>(y * columns_ + x)]++] = item;
    }
}

void SweptFlight::BeginStep(b2World& world, const std::vector<b2Body*>& moving) {
    if (staticDirty_) rebuildGrid(world);
    // Moving pieces are placed once, where they stand now. Flights of this step sweep against
    // these poses, and an obstacle's own velocity enters only in the bounce.
    moving_.clear();
    for (b2Body* b : moving)
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) moving_.push_back(place(f));
    // Candidates point into statics_ and moving_, so neither may change until the step's flights
    // are done.
    candidates_.resize(statics_.size() + moving_.size() + 1);
}

// Returns the pieces whose boxes meet lo..hi and whose layer is in `mask`, static ones first. The
// span views the shared buffer, so the next call overwrites it.
std::span<const SweptFlight::Candidate> SweptFlight::gather(Vector2 lo, Vector2 hi, uint32_t mask,
                                                            const b2Body* self) {
    // Room for every piece at once (and one more, for the write past the last kept one), so the
    // filter below keeps a piece by advancing the count instead of branching on it: whether a
    // piece in a cell is near is as good as random, and the branches cost more than the tests.
    Candidate* out = candidates_.data();
    size_t n = 0;
    if (columns_ > 0 && boxesOverlap(lo, hi, origin_, gridHi_)) {
        const int x0 = column(lo.x), y0 = row(lo.y), x1 = column(hi.x), y1 = row(hi.y);
        // Cells row by row; a piece over several cells counts in the first cell of the lookup
        // it covers, so it is met once and in the order of that first cell.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = static_cast<size_t>(y * columns_ + x);
                const CellItem* item = cellItems_.data() + cellStart_[cell];
                const CellItem* last = cellItems_.data() + cellStart_[cell + 1];
                for (; item != last; ++item) {
                    // Each test as 0 or 1, combined without short-circuit branches.
                    size_t keep = (item->layerBit & mask) != 0;
                    keep &= lo.x <= item->hi.x;
                    keep &= item->lo.x <= hi.x;
                    keep &= lo.y <= item->hi.y;
                    keep &= item->lo.y <= hi.y;
                    // For a lookup over columns 3 to 5, a piece starting in column 2 counts only
                    // at max(2, 3) = 3, and one starting in column 4 only at 4.
                    keep &= std::max<int>(item->firstX, x0) == x;
                    keep &= std::max<int>(item->firstY, y0) == y;
                    // Written even when the piece fails; n then stays put and the next item takes
                    // the slot.
                    out[n] = {&statics_[item->index], item->sensor};
                    n += keep;
                }
            }
    }
    // Moving pieces are not in the grid and are tested one by one. The ball's own body can be
    // among them, so it is left out here.
    for (const Obstacle& o : moving_)
        if ((o.layerBit & mask) && o.body != self && boxesOverlap(lo, hi, o.lo, o.hi))
            out[n++] = {&o, o.sensor};
    return {out, n};
}

// ---- flight -----------------------------------------------------------------------------------------

void SweptFlight::Fly(Rigidbody2D& rb, float dt, const FlightRules& rules,
                      std::vector<ContactEvent>& events) {
    b2Body* body = rb.body_;
    // A sleeping body returns before its force is used, so flightForce_ is kept.
    if (!body->IsAwake()) return;
    b2Transform xf = body->GetTransform();
    Vector2 v = FromB2(body->GetLinearVelocity());
    // Box2D's integration: forces and gravity first, then damping, then the move.
    v += (rules.gravity * rb.gravityScale_ + rb.flightForce_ / rb.mass_) * dt;
    // The force acts for a single step and has to be set again for the next.
    rb.flightForce_ = {};
    // With dt 0.02 and drag 5 the factor is 1 / 1.1, about 0.91. This form stays positive however
    // large the drag, so damping cannot reverse the velocity.
    if (rb.drag_ > 0.f) v *= 1.f / (1.f + dt * rb.drag_);

    // The first fixture alone stands for the ball.
    const b2Fixture* fixture = body->GetFixtureList();
    if (!fixture || fixture->GetType() != b2Shape::e_circle) {
        // Nothing to collide with: a plain move.
        xf.p += dt * ToB2(v);
        body->SetLinearVelocity(ToB2(v));
        body->SetTransform(xf.p, body->GetAngle());
        return;
    }
    Collider2D* self = colliderOf(fixture);
    const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
    const float r = circle->m_radius;
    Vector2 c = FromB2(b2Mul(xf, circle->m_p));
    // The circle may sit off the body's origin. Flight tracks the circle's centre, and this offset
    // leads back to the origin at the end; it stays constant because Fly does not turn the body.
    const Vector2 toBody = FromB2(xf.p) - c;

    // Touches the ball has left since the last step end now, as Box2D ends them a step later.
    auto& list = rb.touches_;
    for (size_t i = 0; i < list.size();) {
        if (touches(*list[i].collider, c, r)) {
            ++i;
            continue;
        }
        recordExit(events, self, list[i], v);
        // The last entry fills the gap, and i stays put so that entry is tested as well.
        list[i] = list.back();
        list.pop_back();
    }

    const uint32_t mask = rules.collideMask[self->layer_];
    const bool selfTrigger = fixture->IsSensor();
    float speed = v.magnitude();
    const Vector2 pad{r + kFlightContactSlack, r + kFlightContactSlack};

    float timeLeft = dt;
    // When the bounces run out, the rest of the time is dropped and the ball waits at its last
    // contact instead of passing through it.
    for (int bounce = 0; bounce < kMaxBounces && timeLeft > 0.f && speed > 0.f; ++bounce) {
        const Vector2 u = v / speed;
        float reach = speed * timeLeft;
        const Obstacle* hitBy = nullptr;
        SweepResult hit;
        // What this leg of the path can reach.
        const Vector2 end = c + u * reach;
        // The slack in the pad brings in pieces the ball merely touches, which the neighbour check
        // after a bounce needs.
        const std::span<const Candidate> near = gather(vmin(c, end) - pad, vmax(c, end) + pad, mask, body);
        // A trigger ball is never stopped; it passes through and reports everything it meets
        // further down.
        if (!selfTrigger) {
            for (const Candidate& k : near) {
                if (k.sensor) continue;
                const Obstacle* o = k.obstacle;
                SweepResult s;
                if (!SweepBall(o->shape, c, r, u, reach, s)) continue;
                // On equal times the first candidate wins, so the outcome follows the order of
                // gather.
                if (hitBy && s.t >= hit.t) continue;
                hitBy = o;
                hit = s;
            }
        }
        const float travel = hitBy ? hit.t : reach;

        // Triggers met on the way to the contact (all colliders, for a trigger ball).
        for (const Candidate& k : near) {
            if (!k.sensor && !selfTrigger) continue;
            const Obstacle* o = k.obstacle;
            // Skips colliders the ball is already in, and also reports a collider of several
            // pieces just once. Sweeping only as far as `travel` keeps triggers behind the wall
            // out.
            if (findTouch(list, o->collider)) continue;
            QueryShape q;
            q.center = c;
            q.radius = r;
            SweepResult s;
            if (!Sweep(o->shape, q, u, travel, s)) continue;
            record(events, ContactEvent::Kind::TriggerEnter, self, o->collider);
            list.push_back({o->collider, true});
        }

        c += u * travel;
        // Must use the speed of the leg just flown, before the bounce below changes it.
        timeLeft -= travel / speed;
        if (!hitBy) break;

        // The bounce: reflect the velocity relative to the obstacle about the true normal.
        const Vector2 before = v;
        const Vector2 n = hit.normal;
        // Velocity at the contact point, so a spinning obstacle adds its surface motion.
        Vector2 vo =
            hitBy->moving ? FromB2(hitBy->body->GetLinearVelocityFromWorldPoint(ToB2(hit.point))) : Vector2{};
        float vn = dot(v - vo, n);
        // Negative means closing in. If the obstacle is already receding faster than the ball
        // follows, the velocity stays as it is.
        if (vn < 0.f) {
            float e = std::max(fixture->GetRestitution(), hitBy->fixture->GetRestitution());
            // Slow contacts lose their bounce, so a ball settles instead of hopping in ever
            // smaller steps.
            if (-vn < rules.velocityThreshold) e = 0.f;
            // Only the part along n changes. With v = (3,-4), n = (0,1) and e = 0.5, vn is -4 and
            // v becomes (3, -4 + 6) = (3,2).
            v -= n * ((1.f + e) * vn);
        }
        speed = v.magnitude();

        // A contact begins unless this is the ball still pressing on what it touches; a fresh
        // hit on a collider it has not left yet ends that touch first.
        FlightTouch* held = findTouch(list, hitBy->collider);
        // A hit after real travel means the ball had left the collider in between, so an exit
        // comes before the new enter. At a time near zero it is still resting there, and nothing
        // is reported.
        if (held && hit.t > kFlightContactSlack) {
            recordExit(events, self, *held, before);
            // The null marks the entry for removal, so it has to come after recordExit has read
            // the collider.
            held->collider = nullptr;
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& t) { return !t.collider; }),
                       list.end());
            held = nullptr;
        }
        if (!held) {
            recordEnter(events, self, hitBy->collider, hit.point, n, vo - before);
            list.push_back({hitBy->collider, false});
        }
        // Flush neighbours the ball met at the same moment (the seam of two blocks) are hit too.
        for (const Candidate& k : near) {
            const Obstacle* o = k.obstacle;
            if (k.sensor || o == hitBy || !BallTouches(o->shape, c, r) || findTouch(list, o->collider))
                continue;
            Vector2 closest;
            float gap = ClosestPoint(o->shape, c, closest);
            // With the centre inside the piece the gap is 0, and the division below would have no
            // direction to give.
            if (gap > r + kFlightContactSlack || gap <= 0.f) continue;
            Vector2 on = (c - closest) / gap;
            // Only neighbours the ball was moving into count, judged by the velocity before the
            // bounce. They get an event and a touch but do not alter the velocity again.
            if (dot(before, on) >= 0.f) continue;
            recordEnter(events, self, o->collider, closest, on, -before);
            list.push_back({o->collider, false});
        }
    }

    body->SetLinearVelocity(ToB2(v));
    body->SetTransform(ToB2(c + toBody), body->GetAngle());
}

// Exit events need the ball's own collider; if the body or its fixture is gone, the touches are
// cleared without any.
void SweptFlight::EndTouches(Rigidbody2D& rb, std::vector<ContactEvent>& events) {
    if (rb.touches_.empty()) return;
    Collider2D* self = nullptr;
    if (rb.body_)
        if (const b2Fixture* f = rb.body_->GetFixtureList()) self = colliderOf(f);
    if (self)
        for (const auto& t : rb.touches_) recordExit(events, self, t, rb.velocity());
    rb.touches_.clear();
}

// Call this while the collider still has its fixtures, because the body type is read from the
// first one. It only sets the flag, so many colliders leaving together cost one rebuild in the
// next BeginStep.
void SweptFlight::ColliderLeaving(const Collider2D& c) {
    if (!c.fixtures_.empty() && c.fixtures_[0]->GetBody()->GetType() == b2_staticBody) staticDirty_ = true;
}

void SweptFlight::EndTouchesWith(const Collider2D& c, Rigidbody2D& rb, std::vector<ContactEvent>& events) {
    auto& list = rb.touches_;
    if (list.empty()) return;
    const b2Fixture* own = rb.body_ ? rb.body_->GetFixtureList() : nullptr;
    Collider2D* self = own ? colliderOf(own) : nullptr;
    // If the leaving collider is the ball's own, all its touches end, not just those with one
    // partner.
    if (self == &c) {
        EndTouches(rb, events);
        return;
    }
    for (size_t k = 0; k < list.size();) {
        if (list[k].collider != &c) {
            ++k;
            continue;
        }
        // Recorded before the entry is overwritten by the last one.
        if (self) recordExit(events, self, list[k], rb.velocity());
        list[k] = list.back();
        list.pop_back();
    }
}

}  // namespace engine::detail
