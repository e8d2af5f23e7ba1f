/*
 * Turns the text of a picture map into block objects in the scene. Registration only stores a
 * builder under each map key; when that builder runs, it loads the text, parses it into placements
 * and builds one object tree for each of them under a common root. Bad lines are dropped during
 * parsing, so one faulty entry does not cost the rest of the map. Positions and outlines are all
 * scaled by the fine-grid cell size.
 */
#include "stage/field/LineMap.h"

#include <sstream>

#include "app/AddressableManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/Parse.h"
#include "stage/blocks/DSpriteBController.h"
#include "stage/effects/HitEffect.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/ArtShapes.h"
#include "stage/field/Map.h"

namespace {
constexpr float kCell = Map::Bigger::Size;

std::string trim(const std::string& s) {
    // A string of blanks only gives npos for both ends and comes back empty. Stripping '\r' lets
    // files with Windows line ends parse, since getline leaves it on the line.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

std::vector<LineMap::Placement> LineMap::Parse(const std::string& text, const std::string& key) {
    std::vector<Placement> out;
    std::istringstream in(text);
    std::string line;
    // n also counts blank and '#' lines, so the number in a log message matches the line in the
    // text.
    for (int n = 1; std::getline(in, line); ++n) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        // getline yields no field after a final comma, so "a,1,2,3," still counts as four fields,
        // while "a,1,2," has only three and is rejected.
        for (std::string cell; std::getline(ss, cell, ',');) f.push_back(trim(cell));
        // The size test comes before each index. With a wrong field count all three values stay
        // empty, and the check below stops before it reads f[0].
        auto x = f.size() == 4 ? Parse::TryInt(f[1]) : std::nullopt;
        auto y = f.size() == 4 ? Parse::TryInt(f[2]) : std::nullopt;
        auto hp = f.size() == 4 ? Parse::TryInt(f[3]) : std::nullopt;
        if (!x || !y || !hp || !art::Find(f[0]) || *y < 0 || *hp < 0) {
            engine::Log::Error("LineMap - {0} line {1} '{2}' skipped", key, n, line);
            continue;
        }
        out.push_back({f[0], {*x, *y}, *hp});
    }
    return out;
}

engine::GameObject* LineMap::Build(const Placement& p, engine::Transform* parent) {
    const art::Picture* picture = art::Find(p.picture);
    if (!picture) {
        engine::Log::Error("LineMap - no picture {0}", p.picture);
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Create("1901", parent, false);
    go->SetTag("Block");
    if (int layer = engine::LayerMask::NameToLayer("Block"); layer >= 0) go->SetLayer(layer);
    std::vector<engine::Vector2> outline;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    engine::Vector2 mean{};
    // The outline is in cell units. The box limits stay in those units and are scaled later, while
    // the mean is summed already scaled. The outline needs at least one point, for the division
    // and for front() below.
    for (const auto& [x, y] : picture->outline) {
        outline.push_back({x * kCell, y * kCell});
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
        mean = mean + engine::Vector2{x * kCell, y * kCell};
    }
    // Averaged before the closing point is added, otherwise the first corner would count twice.
    mean = mean / static_cast<float>(outline.size());
    outline.push_back(outline.front());  // closed
    go->AddComponent<engine::EdgeCollider2D>()->SetPoints(outline);

    engine::GameObject* pic = engine::GameObject::Create("Sprite", go->transform());
    // The picture is centred on the bounding box but the text on the mean of the corners, which
    // lies nearer the bulk of a lopsided shape. For corners (0,0), (2,0), (0,2) the picture sits
    // at (0.39, 0.39) and the text at (0.26, 0.26).
    pic->transform()->SetLocalPosition({(minX + maxX) * 0.5f * kCell, (minY + maxY) * 0.5f * kCell, 0.f});
    auto* r = pic->AddComponent<engine::SpriteRenderer>();
    r->SetSortingLayerName("Block");
    if (AddressableManager* am = AddressableManager::Instance())
        r->sprite = am->GetSprite("Block/Art_" + std::string(picture->name) + ".png");

    engine::GameObject* text = engine::GameObject::Create("Text", go->transform());
    text->transform()->SetLocalPosition({mean.x, mean.y, 0.f});
    text->AddComponent<SpriteText>()->sortingLayerName = "Block";

    engine::GameObject* hit = engine::GameObject::Create("HitEffect", go->transform());
    auto* effect = hit->AddComponent<HitEffect>();
    engine::GameObject* sparks = engine::GameObject::Create("Hit_01", hit->transform());
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.3f;
    ps->startLifetime = {0.2f, 0.35f};
    ps->startSpeed = {0.5f, 1.4f};
    ps->startSize = {0.04f, 0.09f};
    // With no continuous rate and no looping, the burst of five is all that one play emits.
    ps->rateOverTime = 0.f;
    engine::ParticleSystem::Burst burst;
    burst.count = 5;
    ps->bursts = {burst};
    ps->SetSortingLayerName("Effect");
    effect->particle = ps;

    auto* block = go->AddComponent<DSpriteBController>();
    block->id = ART;
    block->initHp(p.hp);
    // Switched on only after the collider, children, id and hit points are set, so that nothing
    // active is half built.
    go->SetActive(true);
    // Centre of the anchor cell: the field corner plus half a cell plus whole cells. Cell (2, 1)
    // gives x = -0.312 + 0.195 + 0.78 = 0.663 and y = -0.39 + 0.195 + 0.39 = 0.195.
    engine::Vector2 at{Map::MinPoint.x + kCell * 0.5f + kCell * static_cast<float>(p.cell.x),
                       Map::MinPoint.y + kCell * 0.5f + kCell * static_cast<float>(p.cell.y)};
    block->place(p.cell, at);
    block->OnHpChanged(p.hp);
    return go;
}

void LineMap::RegisterTemplates(engine::AssetStore& store) {
    for (const std::string& key : store.GetAddresses("Map")) {
        // The length test keeps size() - 2 from wrapping around on short keys. Skipping keys that
        // already have a template makes a repeated call harmless.
        if (key.size() < 2 || key.compare(key.size() - 2, 2, "_A") != 0 || store.HasTemplate(key)) continue;
        // The key is copied because the loop variable is gone when the builder runs; the store is
        // held by reference and must outlive the builder. The text is loaded anew on every run.
        store.RegisterTemplate(key, [key, &store](engine::Transform* parent) -> engine::GameObject* {
            auto text = store.LoadText(key);
            if (!text) {
                engine::Log::Error("LineMap - {0} could not be read", key);
                return nullptr;
            }
            engine::GameObject* root = engine::GameObject::Create("LineMap", parent);
            for (const Placement& p : Parse(*text, key)) Build(p, root->transform());
            return root;
        });
    }
}
