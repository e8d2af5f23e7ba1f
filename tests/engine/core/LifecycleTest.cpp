/*
 * Pins down when the engine calls a component's hooks and how objects are created, switched on and
 * off, found and destroyed. Most of the tests attach a component that writes each hook call to a
 * shared log, advance the app by frames, then compare the log with the exact order expected. The
 * rest check weak references, ids, component lookups, transform arithmetic and systems that are
 * created while a frame is running.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Weak.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Shared by all recorders, so calls from different objects land in one list in the order they
// happened.
std::vector<std::string> g_log;

// Logs each hook as "id.Hook". Give recorders different ids when the order between objects
// matters.
struct Recorder : Behaviour {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void rec(const char* h) { g_log.push_back(id + "." + h); }
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void FixedUpdate() override { rec("FixedUpdate"); }
    void Update() override { rec("Update"); }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
};

class LifecycleTest : public EngineTest {
  protected:
    // The log is global, so entries left by the previous test have to go first.
    void SetUp() override { g_log.clear(); }
    // Returns the log and leaves it empty, so each check sees just the hooks since the last take.
    // Calling it without using the result throws earlier entries away.
    std::vector<std::string> take() { return std::exchange(g_log, {}); }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, CreationRunsAwakeEnableAtOnceThenStartBeforeFirstUpdates) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(take(), (V{"r.Awake", "r.OnEnable"}));
    // The first frame at 1/60 s runs no physics step (0.0167 < 0.02); the second runs one.
    app.Tick();
    EXPECT_EQ(take(), (V{"r.Start", "r.Update", "r.LateUpdate"}));
    // Two frames add up to 0.0333 s, enough for one 0.02 s physics step, and that step comes
    // before Update.
    app.Tick();
    EXPECT_EQ(take(), (V{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivatedThroughTheHierarchy) {
    auto* parent = GameObject::Create("parent", nullptr, false);
    // The child is active itself, but the inactive parent keeps it inactive in the hierarchy, so
    // its component gets no hook yet.
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    app.Tick();
    EXPECT_TRUE(take().empty());

    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(take(), (V{"c.Awake", "c.OnEnable"}));

    parent->SetActive(false);
    EXPECT_EQ(take(), (V{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(take(), (V{"c.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButNeitherEnablesNorStarts) {
    auto* go = GameObject::Create("a", nullptr, false);
    auto* r = go->AddComponent<Recorder>();
    // Disabled while the object is still inactive, so activation finds it disabled: Awake belongs
    // to the object's activation, OnEnable and Start to the component's own switch.
    r->SetEnabled(false);
    go->SetActive(true);
    app.RunFrames(3);
    EXPECT_EQ(take(), (V{"r.Awake"}));
    r->SetEnabled(true);
    app.Tick();
    auto log = take();
    // Guards the indexing below. Updates follow these entries, but only the first two matter here.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "r.OnEnable");
    EXPECT_EQ(log[1], "r.Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>("p");
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    app.Tick();
    // Drops the creation and first-frame entries.
    take();

    // Weak references turn false once their object is freed, so they can be tested after the raw
    // pointers have become invalid.
    Weak<GameObject> wp(parent), wc(child);
    Object::Destroy(parent);
    EXPECT_TRUE(wp);  // still alive until the frame ends
    EXPECT_TRUE(take().empty());
    app.Tick();
    auto log = take();
    // The frame still updates it, then frees it: disable first, then destroy, parent first.
    V tail(log.end() - 4, log.end());
    // Both objects are disabled before either is destroyed, so an OnDisable hook can still reach
    // the rest of the hierarchy.
    EXPECT_EQ(tail, (V{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(wp);
    EXPECT_FALSE(wc);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

// OnDestroy pairs with Awake: a component that never awoke is freed without any hook.
TEST_F(LifecycleTest, ObjectNeverActivatedGetsNoDestroyHook) {
    auto* go = GameObject::Create("a", nullptr, false);
    go->AddComponent<Recorder>();
    Object::Destroy(go);
    app.Tick();
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    go->AddComponent<Recorder>("other");
    take();
    Object::Destroy(r);
    app.Tick();
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    // Tells the survivor by its id; the count alone would not show that the right one was removed.
    EXPECT_EQ(go->GetComponent<Recorder>()->id, "other");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    auto* go = GameObject::Create("a");
    Weak<GameObject> w(go);
    Object::Destroy(go, 0.5f);
    // 29 frames are 0.483 s, just short of the delay, and two more make 0.517 s. The check skips
    // frame 30, which falls right on the limit.
    app.RunFrames(29);
    EXPECT_TRUE(w);
    app.RunFrames(2);
    EXPECT_FALSE(w);
}

TEST_F(LifecycleTest, InstanceIdsAreNeverReused) {
    auto* a = GameObject::Create("a");
    int idA = a->GetInstanceID();
    Object::Destroy(a);
    // The first object must really be freed before the second is made, or differing ids would
    // prove nothing.
    app.Tick();
    auto* b = GameObject::Create("b");
    EXPECT_NE(b->GetInstanceID(), idA);
    EXPECT_NE(b->transform()->GetInstanceID(), b->GetInstanceID());
}

TEST_F(LifecycleTest, ComponentsAreFoundOnTheObjectAndInChildren) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* r = leaf->AddComponent<Recorder>("leaf");
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The search upwards begins at the component's own object, so it finds the leaf's transform
    // and not that of mid.
    EXPECT_EQ(r->GetComponentInParent<Transform>(), leaf->transform());
    mid->SetActive(false);
    // The leaf is still active itself; being under an inactive object is enough to hide it unless
    // inactive objects are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
    // Looking up by path ignores the active state: mid is still switched off here.
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST_F(LifecycleTest, HookMayDeactivateItsOwnObjectSafely) {
    struct SelfOff : Behaviour {
        int enables = 0, disables = 0;
        void OnEnable() override {
            ++enables;
            // Switches the object off from inside its own enabling, while AddComponent is still at
            // work. The component must get exactly one OnDisable, and AddComponent must still
            // return a usable pointer.
            gameObject()->SetActive(false);
        }
        void OnDisable() override { ++disables; }
    };
    auto* go = GameObject::Create("a");
    auto* s = go->AddComponent<SelfOff>();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(s->enables, 1);
    EXPECT_EQ(s->disables, 1);
    // Nothing to compare: the frames only have to run with the object in that state.
    app.RunFrames(2);
}

TEST(TransformMath, WorldPoseFollowsParentRotationAndScale) {
    // A plain TEST has no fixture, so it makes its own application before creating any object.
    Application app(std::make_unique<HeadlessBackend>());
    auto* p = GameObject::Create("p");
    p->transform()->SetLocalPosition({1, 2, 0});
    p->transform()->SetLocalRotation(90);
    p->transform()->SetLocalScale({2, 2, 1});
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({1, 0, 0});
    // The parent's scale turns (1, 0) into (2, 0), its 90 degree rotation turns that into (0, 2),
    // and its position (1, 2) moves it to (1, 4).
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 1.f, 1e-5);
    EXPECT_NEAR(w.y, 4.f, 1e-5);
    EXPECT_NEAR(c->transform()->rotation(), 90.f, 1e-4);

    uint32_t v = c->transform()->version();
    p->transform()->SetLocalPosition({0, 0, 0});
    EXPECT_NE(c->transform()->version(), v);  // an ancestor's move reaches the child

    // With true the world pose is kept: the parent now sits at the origin, so the child stays at
    // (0, 2) after being detached.
    c->transform()->SetParent(nullptr, true);
    Vector3 after = c->transform()->position();
    EXPECT_NEAR(after.x, 0.f, 1e-5);
    EXPECT_NEAR(after.y, 2.f, 1e-5);
    // The child's own world position maps to its local origin.
    EXPECT_NEAR(c->transform()->InverseTransformPoint({0, 2, 0}).x, 0.f, 1e-5);
}

namespace {
/// Systems made on demand by another system's hook.
template <int N>
struct MadeLater : engine::EngineSystem {
    explicit MadeLater(engine::Application&) {}
    void PreUpdate() override { ++updates; }
    int updates = 0;
};
// Asks for one system per number in the pack. Each number makes MadeLater a distinct type, so
// GetSystem has to create a separate system for each.
template <int... N>
void makeAll(engine::Application& app, std::integer_sequence<int, N...>) {
    (app.GetSystem<MadeLater<N>>(), ...);
}
/// Makes sixteen systems from its first PreUpdate (the sign-in service makes the HTTP client so).
struct Maker : engine::EngineSystem {
    explicit Maker(engine::Application& a) : app(a) {}
    void PreUpdate() override {
        // Sixteen at once, so the list of systems is likely to outgrow its storage during the
        // walk. The flag keeps later frames from asking again.
        if (!made) makeAll(app, std::make_integer_sequence<int, 16>{});
        made = true;
    }
    engine::Application& app;
    bool made = false;
};
}  // namespace

// The frame walks its systems while one of them makes more: the list grows underneath the walk
// (which read freed storage when it walked by iterator), and the new ones run from that frame on.
TEST_F(LifecycleTest, ASystemMadeByAnotherSystemsHookJoinsTheFrameSafely) {
    app.GetSystem<Maker>();
    app.RunFrames(2);
    // Uses FindSystem because GetSystem would create a missing system and hide the failure.
    auto* last = app.FindSystem<MadeLater<15>>();
    ASSERT_TRUE(last);
    // Two updates in two frames: the last system made already ran in the frame that created it.
    EXPECT_EQ(last->updates, 2);
}
