// The canvases keep their raycast candidates and the UI system its last answer: a mouse that
// stands still is not raycast again, yet whatever changes under it is seen in the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {
// Listens for enter and exit alone, the events a change under a resting mouse can cause. The log
// must be set before the next frame, as both handlers write through it unchecked.
struct Hover : Behaviour, IPointerEnterHandler, IPointerExitHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back(gameObject()->name() + ":enter"); }
    void OnPointerExit(PointerEventData&) override { log->push_back(gameObject()->name() + ":exit"); }
};

// Declared ahead because the two types need each other: Change holds a function taking the
// fixture, and the fixture returns a list of Changes.
class RaycastCacheTest;
struct Change {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach the
    // scene through the fixture they are handed.
    void (*apply)(RaycastCacheTest&);
    // Compared with the result of Over(), which is "nothing" when no object is under the mouse.
    const char* over;             // what the mouse is over in the next frame
    bool buttonHearsExit = true;  // false when the button's object is gone or inactive
};

// back (400 x 400) holds `under` and then `button` (100 x 100), both at the centre; `holder`, a
// plain Transform drawn after them, starts empty. The mouse rests on the centre.
class RaycastCacheTest : public UITest {
  public:
    using Fixture = RaycastCacheTest;
    /// Changes made after a frame with the mouse resting on the button.
    static std::vector<Change> Changes() {
        // Static and public because the list is read when the suite is instantiated, outside the
        // class and before a fixture object exists.
        return {
            {"PopupOpensOverIt",
             [](Fixture& f) {
                 // Created after "back" on the same canvas, hence drawn over it and over the
                 // button inside it.
                 f.Listen(f.MakeImage("popup", f.canvas->transform(), {0, 0}, {300, 300})->gameObject());
             },
             "popup"},
            {"ButtonMovesAway",
             [](Fixture& f) {
                 // The button now spans x 70..170 and uncovers "under", which has the same size
                 // and stayed at the centre.
                 f.button->rectTransform()->SetAnchoredPosition({120, 0});
             },
             "under"},
            {"ParentMoves",
             [](Fixture& f) {
                 // "back" now spans y 60..460 and takes its children along, so the centre is left
                 // bare.
                 f.back->rectTransform()->SetAnchoredPosition({0, 260});
             },
             "nothing"},
            {"ButtonShrinks",
             [](Fixture& f) {
                 // With the pivot on the left edge, placed at x = -50, the button still covers
                 // -50..50, which the check after the tick confirms. Narrowing it to 40 then
                 // leaves -50..-10 and misses the centre. Around a central pivot the shrunken
                 // button would still lie under the mouse.
                 RectTransform* rt = f.button->rectTransform();
                 rt->SetPivot({0.f, 0.5f});
                 rt->SetAnchoredPosition({-50, 0});
                 f.app.Tick();
                 EXPECT_EQ(f.Over(), "button");
                 rt->SetSizeDelta({40, 100});
             },
             "under"},
            {"ButtonDisabled", [](Fixture& f) { f.button->SetEnabled(false); }, "under"},
            {"ButtonObjectDeactivated", [](Fixture& f) { f.button->gameObject()->SetActive(false); }, "under",
             false},
            {"ButtonDestroyed",
             [](Fixture& f) {
                 // Destruction is deferred, so this case runs a frame of its own; the test's
                 // following Tick is the first one to start without the button.
                 Object::Destroy(f.button->gameObject());
                 f.app.Tick();  // gone at the end of this frame
             },
             "under", false},
            {"RaycastTargetCleared", [](Fixture& f) { f.button->raycastTarget = false; }, "under"},
            {"GroupLetsRaycastsThrough",
             [](Fixture& f) { f.button->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
             "under"},
            {"GroupAboveStopsBlockingLater",
             [](Fixture& f) {
                 // A frame passes with the group in place and still blocking, so that the flag
                 // alone is the change to be noticed. The group sits on "back" and covers both
                 // children, so none of the three images is left to hit.
                 auto* g = f.back->gameObject()->AddComponent<CanvasGroup>();
                 f.app.Tick();
                 g->blocksRaycasts = false;
             },
             "nothing"},
            {"SiblingUnderItDrawnLast", [](Fixture& f) { f.under->transform()->SetAsLastSibling(); },
             "under"},
            {"MaskClipsIt",
             [](Fixture& f) {
                 // "back" shrinks to x 40..80, and the children are shifted by -60 to stay around
                 // the centre. They would still be hit there, but the mask cuts them to the
                 // rectangle of "back", which does not reach x = 0.
                 f.back->gameObject()->AddComponent<RectMask2D>();
                 f.back->rectTransform()->SetSizeDelta({40, 40});
                 f.back->rectTransform()->SetAnchoredPosition({60, 0});
                 f.button->rectTransform()->SetAnchoredPosition({-60, 0});
                 f.under->rectTransform()->SetAnchoredPosition({-60, 0});
             },
             "nothing"},
            {"SubtreeUnderAPlainTransformArrives",
             [](Fixture& f) {
                 // The image starts outside the canvas, below an object of its own. Passing false
                 // to SetParent keeps the local placement, so it lands at the centre of "holder",
                 // which is drawn after "back".
                 Transform* plain = GameObject::Create("plain")->transform();
                 f.Listen(f.MakeImage("late", plain, {0, 0}, {50, 50})->gameObject());
                 f.app.Tick();  // the canvas's list is built without it
                 plain->SetParent(f.holder, false);
             },
             "late"},
            {"NestedCanvasSortsItselfAbove",
             [](Fixture& f) {
                 RectTransform* rt = RectTransform::Create("nested", f.canvas->transform());
                 // First in drawing order puts it below "back" and the button, so that sorting is
                 // the one thing that can lift it.
                 rt->SetAsFirstSibling();
                 auto* nested = rt->gameObject()->AddComponent<Canvas>();
                 f.Listen(f.MakeImage("lifted", rt, {0, 0}, {50, 50})->gameObject());
                 f.app.Tick();
                 EXPECT_EQ(f.Over(), "button") << "drawn first, under the button";
                 nested->SetOverrideSorting(true);
                 // 3 beats the root canvas's order of 0.
                 nested->SetSortingOrder(3);
             },
             "lifted"},
        };
    }
    // Builds the scene and parks the mouse on the button. The second tick is a frame without new
    // input, and clearing the log afterwards drops the enter events of the setup, so a test sees
    // just what its own change causes.
    void SetUp() override {
        UITest::SetUp();
        back = MakeImage("back", canvas->transform(), {0, 0}, {400, 400});
        under = MakeImage("under", back->transform(), {0, 0}, {100, 100});
        button = MakeImage("button", back->transform(), {0, 0}, {100, 100});
        holder = GameObject::Create("holder", canvas->transform())->transform();
        for (Image* i : {back, under, button}) Listen(i->gameObject());
        app.InjectEvent(InputEvent::MouseMoveTo(At({0, 0})));
        app.Tick();
        app.Tick();
        log.clear();
    }
    void Listen(GameObject* go) { go->AddComponent<Hover>()->log = &log; }
    // Reports the state as of the last Tick, not a fresh raycast, so a change shows up here after
    // a frame has run.
    std::string Over() const {
        GameObject* go = EventSystem::current()->GetPointerOverGameObject();
        return go ? go->name() : "nothing";
    }
    Image *back = nullptr, *under = nullptr, *button = nullptr;
    Transform* holder = nullptr;
    std::vector<std::string> log;
};
}  // namespace

TEST_F(RaycastCacheTest, AStillMouseOverAnUnchangedScreenIsNotRaycastAgain) {
    UISystem& ui = UISystem::Get();
    // Taken as baselines, because SetUp has already run frames and moved these counters.
    const uint64_t walked = ui.raycastsWalked(), reused = ui.raycastsReused();
    app.RunFrames(30);
    EXPECT_EQ(ui.raycastsWalked(), walked);
    // One reuse for each of the 30 frames, with no walk in between.
    EXPECT_EQ(ui.raycastsReused(), reused + 30);
    EXPECT_EQ(Over(), "button");

    // x = 150 is outside the button (50 from the centre) and inside "back" (200). "back" was
    // entered already as the button's parent, so the log gains the button's exit and nothing else.
    app.InjectEvent(InputEvent::MouseMoveTo(At({150, 0})));
    app.Tick();
    EXPECT_EQ(ui.raycastsWalked(), walked + 1) << "a moved pointer is raycast";
    EXPECT_EQ(Over(), "back");
    EXPECT_EQ(log, (std::vector<std::string>{"button:exit"}));
}

namespace {
// Adds the parameter to the fixture in a class of its own, so the plain tests on RaycastCacheTest
// can run without one.
class RaycastChangeTest : public RaycastCacheTest, public ::testing::WithParamInterface<Change> {};
}  // namespace

TEST_P(RaycastChangeTest, IsSeenInTheNextFrame) {
    const Change& c = GetParam();
    // Some changes run frames themselves to prepare the scene; the Tick after this is the one in
    // which the final step must be noticed.
    c.apply(*this);
    app.Tick();
    EXPECT_EQ(Over(), c.over);
    // Searches the whole log since SetUp, so an exit sent during a change's own frames counts as
    // well.
    if (c.buttonHearsExit) {
        EXPECT_NE(std::find(log.begin(), log.end(), "button:exit"), log.end()) << "the button was left";
    }
}
// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(UnderAStillMouse, RaycastChangeTest,
                         ::testing::ValuesIn(RaycastChangeTest::Changes()),
                         [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

// The popup is a sibling of "back", not its child, so the mouse leaves both the button and "back",
// innermost first. Running three frames shows that the events are not repeated.
TEST_F(RaycastCacheTest, APopupOpeningUnderAStillMouseSendsExitThenEnterOnce) {
    GameObject* popup = MakeImage("popup", canvas->transform(), {0, 0}, {300, 300})->gameObject();
    Listen(popup);
    app.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"button:exit", "back:exit", "popup:enter"}));
    log.clear();
    // An inactive object hears no exit, which is why the expected log starts with the button's
    // enter.
    popup->SetActive(false);
    app.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "back:enter"}))
        << "closing it gives the hover back";
}

TEST_F(RaycastCacheTest, ARaycastAfterTheCameraMovedSeesTheNewView) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;  // 100 pixels a world unit
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // Fits the canvas to its new camera before the raycasts below, which then run between frames.
    app.Tick();
    EventSystem* es = EventSystem::current();
    ASSERT_EQ(es->RaycastFirst(At({0, 0})), button->gameObject());
    // Until the canvas is refitted to its camera at the next frame, the same screen point
    // looks 120 canvas units to the right.
    cam->transform()->SetPosition({1.2f, 0.f, -10.f});
    // The camera moved 1.2 units, or 120 pixels. The screen centre now looks at x = 120, past the
    // button's edge at 50 but within "back"; screen offset -150 looks at x = -30, on the button.
    EXPECT_EQ(es->RaycastFirst(At({0, 0})), back->gameObject());
    EXPECT_EQ(es->RaycastFirst(At({-150, 0})), button->gameObject());
    // Ten times the view height makes one pixel cover ten canvas units, so offset -150 looks at
    // about -1500 + 120 = -1380, far outside "back".
    cam->orthographicSize = 64.f;
    EXPECT_EQ(es->RaycastFirst(At({-150, 0})), nullptr) << "a zoom changes what lies under a point";
    // The frame refits the canvas to the moved and zoomed camera, so the mouse, resting at the
    // centre since SetUp, is over the button again.
    app.Tick();
    EXPECT_EQ(Over(), "button");
}
