// Component lookups by type id answer exactly as dynamic_cast does, for every kind of base.

#include <gtest/gtest.h>

#include "engine/core/ComponentCast.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "support/EngineFixture.h"

namespace {
struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
// The interface is the second base: its sub-object sits at an offset inside the component.
struct Knob : engine::Behaviour, Clickable {};
struct Plain : engine::Behaviour {};

class ComponentCastTest : public EngineTest {};
}  // namespace

TEST_F(ComponentCastTest, LookupsMatchDynamicCastForBasesInterfacesAndStrangers) {
    auto* go = engine::GameObject::Create("thing");
    Knob* knob = go->AddComponent<Knob>();
    Plain* plain = go->AddComponent<Plain>();
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    engine::Component* all[] = {go->transform(), knob, plain, box};
    for (int pass = 0; pass < 2; ++pass)  // the first pass fills the tables, the second reads them
        for (engine::Component* c : all) {
            EXPECT_EQ(engine::ComponentCast<Clickable>(c), dynamic_cast<Clickable*>(c));
            EXPECT_EQ(engine::ComponentCast<engine::Behaviour>(c), dynamic_cast<engine::Behaviour*>(c));
            EXPECT_EQ(engine::ComponentCast<engine::Collider2D>(c), dynamic_cast<engine::Collider2D*>(c));
            EXPECT_EQ(engine::ComponentCast<Knob>(c), dynamic_cast<Knob*>(c));
        }
    EXPECT_NE(static_cast<void*>(engine::ComponentCast<Clickable>(knob)), static_cast<void*>(knob));
    EXPECT_EQ(go->GetComponent<Clickable>(), static_cast<Clickable*>(knob));
    EXPECT_EQ(go->GetComponent<engine::Collider2D>(), box);
    EXPECT_EQ(engine::ComponentCast<Knob>(static_cast<engine::Component*>(nullptr)), nullptr);
}
