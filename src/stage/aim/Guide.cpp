/*
 * Draws the aiming path as two dotted segments with a ball picture at the first contact, and
 * outlines the block the path reaches. While the scene is in AIM, Update calls redraw whenever the
 * direction changes; redraw casts a circle from the launcher, reflects it at the hit and casts
 * again, and setBlock moves the selection and its outline. Leaving AIM hides it all once. The line
 * type and its collision mask are shared by all guides, while direction, target and pictures
 * belong to the instance.
 */
#include "stage/aim/Guide.h"

#include <cmath>
#include <string>

#include "app/AddressableManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/data/DataManager.h"
#include "stage/field/BlockData.h"

using engine::Vector2;

namespace {
Guide::LineType g_lineType = Guide::LineType::DEFULT;
// -1 means not worked out yet; layerMask fills it on first use.
int g_layerMask = -1;

// Gives the zero vector for lengths up to 1e-5, which avoids dividing by almost nothing.
Vector2 unit(Vector2 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : Vector2{};
}

/// A right-triangle outline filling the bottom-left corner, for the triangle block marker.
std::shared_ptr<engine::Texture> triangleOutline(int size, float thickness, engine::Color c) {
    auto t = std::make_shared<engine::Texture>(size, size, "guide_triangle");
    auto& px = t->pixels();
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres. Row 0 is the top, so y is turned over: at size 78, row 77
            // gives fy 0.5.
            float fx = static_cast<float>(x) + 0.5f, fy = s - (static_cast<float>(y) + 0.5f);  // y up
            // Inside the triangle x + y <= s, distance to the nearest edge.
            float dHyp = (s - fx - fy) / std::sqrt(2.f);
            // Negative beyond the slanted edge, where the pixel stays fully transparent.
            float d = std::min({fx, fy, dHyp});
            // Opacity peaks in the middle of the stroke and fades to both sides. With thickness 4,
            // d 2 gives 1, d 0.5 gives 0.4 and d 4.5 gives 0.
            float a = d < 0.f ? 0.f
                              : engine::Mathf::Clamp01(1.f - std::fabs(d - thickness * 0.5f) /
                                                                 (thickness * 0.5f + 0.5f));
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            px[i] = static_cast<uint8_t>(c.r * 255.f);
            px[i + 1] = static_cast<uint8_t>(c.g * 255.f);
            px[i + 2] = static_cast<uint8_t>(c.b * 255.f);
            px[i + 3] = static_cast<uint8_t>(c.a * a * 255.f);
        }
    t->MarkDirty();
    return t;
}
}  // namespace

Guide::LineType Guide::lineType() {
    return g_lineType;
}

void Guide::setLineType(LineType type) {
    // Type and mask must change together. NONE leaves the Block layer out, so the drawn path runs
    // through blocks to the walls.
    g_lineType = type;
    g_layerMask = type == LineType::NONE ? engine::LayerMask::GetMask({"Wall"})
                                         : engine::LayerMask::GetMask({"Block", "Wall"});
}

int Guide::layerMask() {
    if (g_layerMask == -1) setLineType(g_lineType);
    return g_layerMask;
}

// Null for a wall or a missing collider; callers read that as no block at this contact. Children
// are searched too, so the controller may sit below the collider's object.
BlockController* Guide::blockOf(const engine::RaycastHit2D& hit) {
    return hit.collider ? hit.collider->GetComponentInChildren<BlockController>() : nullptr;
}

// ---- life -----------------------------------------------------------------------------------------

void Guide::Awake() {
    BuildDefaultParts();
}

void Guide::BuildDefaultParts() {
    const engine::Color dot = engine::Color::FromRGBA8(236, 242, 255, 210);
    for (size_t i = 0; i < lineList.size(); ++i) {
        // StageScene and Awake both call this, so a filled slot is kept and no part is built
        // twice.
        if (lineList[i]) continue;
        // The anchor stands at the segment's start and carries the rotation; the picture is its
        // child, so it swings about that start and not about its own middle.
        engine::GameObject* anchor =
            engine::GameObject::Create("Line_" + std::to_string(i), transform(), false);
        engine::GameObject* pic = engine::GameObject::Create("Dots", anchor->transform());
        auto* r = pic->AddComponent<engine::SpriteRenderer>();
        // One dot per 24-pixel tile at 100 pixels per unit.
        auto tex = std::make_shared<engine::Texture>(24, 12, "guide_dot");
        // The 9-pixel disc goes to columns 7 to 15 and rows 1 to 9 of the tile; the columns on
        // either side become the gaps between dots.
        auto disc = engine::ProceduralTexture::Circle(9, dot);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                for (int c = 0; c < 4; ++c)
                    tex->pixels()[(static_cast<size_t>(y + 1) * 24 + static_cast<size_t>(x + 7)) * 4 +
                                  static_cast<size_t>(c)] =
                        disc->pixels()[(static_cast<size_t>(y) * 9 + static_cast<size_t>(x)) * 4 +
                                       static_cast<size_t>(c)];
        tex->MarkDirty();
        r->sprite = engine::Sprite::FromTexture(tex);
        r->drawMode = engine::SpriteDrawMode::Tiled;
        r->size = {kTile, 0.12f};
        // Under the balls and their count, so the path never paints over the launcher.
        r->SetSortingLayerName("Object");
        lineList[i] = r;
    }
    if (!firstPointTr) {
        engine::GameObject* marker = engine::GameObject::Create("FirstPoint", transform(), false);
        auto* r = marker->AddComponent<engine::SpriteRenderer>();
        r->color = engine::Color(1.f, 1.f, 1.f, 0.75f);
        r->SetSortingLayerName("Effect");
        firstPointTr = r;
    }
    const engine::Color mark = engine::Color::FromRGBA8(255, 255, 255, 230);
    // The order matters: setBlock picks these by index, 0 for the square, 1 for the triangle and 2
    // for the ring.
    std::shared_ptr<engine::Texture> looks[3] = {
        engine::ProceduralTexture::RoundedRect(78, 78, 10.f, engine::Color(1, 1, 1, 0), 4, mark),
        triangleOutline(78, 4.f, mark),
        engine::ProceduralTexture::Ring(78, 4.f, mark),
    };
    for (size_t i = 0; i < targetBlockEffects.size(); ++i) {
        if (targetBlockEffects[i]) continue;
        engine::GameObject* m = engine::GameObject::Create("Target_" + std::to_string(i), transform());
        auto* r = m->AddComponent<engine::SpriteRenderer>();
        r->sprite = engine::Sprite::FromTexture(looks[i]);
        r->SetSortingLayerName("Effect");
        // These markers are hidden by parking them out of the world, not by deactivating them, so
        // setBlock shows one just by moving it.
        m->transform()->SetPosition(outOfTheWorld);
        targetBlockEffects[i] = m;
    }
}

void Guide::Start() {
    if (!ballData)
        if (GameScene* scene = GameScene::Instance()) ballData = scene->ballData.get();
    // The event reports later changes only, so the ball in use now is fetched here.
    if (UserManager* user = UserManager::Instance()) OnBallChangedEvent(user->BallType());
    hideAll();
    setBlock(nullptr);
}

void Guide::OnEnable() {
    // The lambda captures this guide; registering it under the same owner lets OnDisable remove it
    // again.
    if (UserManager* user = UserManager::Instance())
        user->OnBallTypeChanged.Add([this](int id) { OnBallChangedEvent(id); }, this);
}

void Guide::OnDisable() {
    if (UserManager* user = UserManager::Instance()) user->OnBallTypeChanged.RemoveAll(this);
}

void Guide::OnBallChangedEvent(int id) {
    engine::SpriteRenderer* r = firstPointTr.get();
    DataManager* data = DataManager::Instance();
    const BallPackage* pack = data ? data->GetBall(id) : nullptr;
    AddressableManager* am = AddressableManager::Instance();
    // If the renderer, the package or the manager is missing, the marker keeps the picture it had.
    if (r && pack && am) r->sprite = am->GetSprite("Sprite/Ball/" + pack->spriteName + ".png");
}

// ---- direction and target ----------------------------------------------------------------------------

void Guide::setDirection(Vector2 d) {
    // Changes shorter than about 1e-5 are dropped. The comparison is with the last accepted
    // direction, so slow drift adds up and still gets through.
    if ((d - m_direction).sqrMagnitude() < 9.9999994e-11f) return;
    m_direction = d;
}

void Guide::setBlock(BlockController* b) {
    if (b == m_block.get()) return;
    if (BlockController* old = m_block.get()) old->isSelected = false;
    m_block = b;
    if (b) b->isSelected = true;
    // With target showing off, the selection flag has already moved, but no marker is touched.
    if (!SetupTargetShowing) return;
    // All are parked first, because the new block may need a different shape from the old one.
    for (auto& w : targetBlockEffects)
        if (engine::GameObject* m = w.get()) m->transform()->SetPosition(outOfTheWorld);
    if (!b) return;
    engine::Vector3 at = b->transform()->position();
    auto place = [&](size_t index, float scale, float rotation) {
        engine::GameObject* m = targetBlockEffects[index].get();
        if (!m) return;
        // Slightly nearer to the camera, which stands at z -10, than the block itself.
        m->transform()->SetPosition({at.x, at.y, at.z - 0.01f});
        m->transform()->SetLocalScale({scale, scale, 1.f});
        m->transform()->SetLocalRotation(rotation);
    };
    GameScene* scene = GameScene::Instance();
    bool bonus = scene && scene->m_type == ContentsType::Bonus;
    switch (b->id) {
        case DEFULT:
            place(0, bonus ? 0.5f : static_cast<float>(b->size), 0.f);
            break;
        // The triangle picture has its right angle at the bottom left; each further 90 degrees
        // turns it counter-clockwise to the next corner.
        case TRIANGLE_BOTTOM_LEFT:
            place(1, 1.f, 0.f);
            break;
        case TRIANGLE_BOTTOM_RIGHT:
            place(1, 1.f, 90.f);
            break;
        case TRIANGLE_TOP_RIGHT:
            place(1, 1.f, 180.f);
            break;
        case TRIANGLE_TOP_LEFT:
            place(1, 1.f, 270.f);
            break;
        case CIRCLE:
            place(2, 1.f, 0.f);
            break;
        default:
            // On the fine grid a cell is half as wide: the marker follows (quarter blocks).
            place(0, static_cast<float>(b->size) * (bonus ? 0.5f : 1.f), 0.f);
            break;
    }
}

// ---- per frame --------------------------------------------------------------------------------------------

void Guide::Update() {
    GameScene* scene = GameScene::Instance();
    if (scene && scene->status() == GameStatus::AIM) {
        // redraw stores the direction in oldDir, so holding the aim still costs no further casts.
        if (m_direction != oldDir) {
            redraw(m_direction);
            isActive = true;
        }
        return;
    }
    if (isActive) {
        hideAll();
        setBlock(nullptr);
        isActive = false;
    }
    // A zero here makes the next aim redraw even when it has the same direction as the last one.
    oldDir = {0.f, 0.f};
}

void Guide::hideAll() {
    // The anchors are switched off, not the pictures, to match drawLine, which switches the anchor
    // on.
    for (auto& w : lineList)
        if (engine::SpriteRenderer* r = w.get()) r->transform()->parent()->gameObject()->SetActive(false);
    if (engine::SpriteRenderer* r = firstPointTr.get()) r->gameObject()->SetActive(false);
}

void Guide::drawLine(int index, Vector2 start, Vector2 end) {
    engine::SpriteRenderer* r = lineList[static_cast<size_t>(index)].get();
    if (!r) return;
    engine::Transform* anchor = r->transform()->parent();
    anchor->gameObject()->SetActive(true);
    anchor->SetPosition({start.x, start.y, anchor->position().z});
    Vector2 delta = end - start;
    // The length is cut to whole 24-pixel tiles so that no dot is sliced: 1.30 units is 130
    // pixels, less 10 leaves 1.20, or five dots. Below 24 pixels the width is 0.
    int n = static_cast<int>(std::nearbyint(delta.magnitude() * 100.f));
    float width = static_cast<float>(n - (n % 24)) * 0.01f;
    r->size = {width, r->size.y};
    r->transform()->SetLocalPosition({width * 0.5f, 0.f, 0.f});
    anchor->SetLocalRotation(std::atan2(delta.y, delta.x) * engine::Mathf::Rad2Deg);
}

void Guide::redraw(Vector2 d) {
    oldDir = d;
    const int mask = layerMask();
    BallData* balls = ballData.get();
    const BallPackage& pack = BallData::CurrentPackage();
    // A set-up point of practically zero counts as not set, and the start then comes from the
    // package's pixel value.
    Vector2 s = balls && balls->setupPoint().sqrMagnitude() >= 9.9999994e-11f
                    ? balls->setupPoint()
                    : BallData::GetPosition(pack.pixel);
    // One radius serves both casts and the contact offsets; if they differed, the second cast
    // would not start where the first ball touches.
    const float r = pack.radius * 0.5f;

    engine::RaycastHit2D first = engine::Physics2D::CircleCast(s, r, d, kMaxCast, mask);
    if (!first) return;
    BlockController* found = nullptr;
    if (g_lineType == LineType::DEFULT) {
        found = blockOf(first);
        // When the first contact is no block, the target stays open for the second cast to settle.
        if (found) setBlock(found);
    }
    // The hit point lies on the surface; one radius along the normal gives the ball's centre at
    // contact.
    Vector2 e1 = first.point + first.normal * r;
    drawLine(0, s, e1);

    if (engine::SpriteRenderer* marker = firstPointTr.get()) {
        marker->gameObject()->SetActive(true);
        marker->transform()->SetPosition({e1.x, e1.y, marker->transform()->position().z});
        float theta = std::atan2(d.y, d.x) * 57.29578f;
        // Aiming left mirrors the picture, and a negative package angle swaps the two sides.
        float sx = theta <= 90.f ? 0.5f : -0.5f;
        if (pack.angle < 0) sx = -sx;
        marker->transform()->SetLocalScale({sx, 0.5f, 1.f});
        float a = static_cast<float>(std::abs(pack.angle));
        // The tilt mirrors with the side: for a package angle of 10, theta 60 gives -20 and theta
        // 120 gives 20.
        marker->transform()->SetLocalRotation(theta <= 90.f ? (theta - 90.f) + a : (theta - 90.f) - a);
    }

    // Mirrors d about the surface: (0.6, 0.8) against the normal (-1, 0) becomes (-0.6, 0.8).
    Vector2 reflected = d - first.normal * (2.f * Vector2::Dot(d, first.normal));
    engine::RaycastHit2D second = engine::Physics2D::CircleCast(e1, r, reflected, kMaxCast, mask);
    if (!second) return;
    if (g_lineType == LineType::DEFULT && !found) {
        found = blockOf(second);
        setBlock(found);
    }
    // A distant second hit only shortens the drawn segment; the block found there remains the
    // target.
    Vector2 e2 = second.distance >= kSecondSegmentCap ? e1 + unit(reflected) * kSecondSegmentCap
                                                      : second.point + second.normal * r;
    drawLine(1, e1, e2);
    if (g_lineType == LineType::DEFULT && !found) setBlock(nullptr);
    // The NONE mask cannot see blocks, so the target needs casts of its own.
    if (g_lineType == LineType::NONE) findTargetThroughBlocks(s, d, r);
}

// Casts along the same path with blocks included, and follows one bounce when the first contact is
// not a block. It ends in setBlock even with nothing found, which clears the old target.
void Guide::findTargetThroughBlocks(Vector2 start, Vector2 d, float r) {
    if (blockLayerMast == -1) blockLayerMast = engine::LayerMask::GetMask({"Block", "Wall"});
    engine::RaycastHit2D hit = engine::Physics2D::CircleCast(start, r, d, 25.f, blockLayerMast);
    BlockController* b = hit ? blockOf(hit) : nullptr;
    if (hit && !b) {
        Vector2 from = hit.point + hit.normal * r;
        Vector2 reflected = d - hit.normal * (2.f * Vector2::Dot(d, hit.normal));
        engine::RaycastHit2D next = engine::Physics2D::CircleCast(from, r, reflected, 25.f, blockLayerMast);
        b = next ? blockOf(next) : nullptr;
    }
    setBlock(b);
}
