/*
 * Drives the UI event system with injected touches and mouse moves, and checks which object a
 * screen point resolves to and which pointer events follow. Input is queued on the app and takes
 * effect at the next Tick, so a test injects, ticks, then looks. Listeners attached by the fixture
 * write into one shared log, which lets a test compare the order of events across objects. Direct
 * raycasts need no tick and answer for the scene as it stands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {
/// Records the events it receives as "name:event".
struct Recorder : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler {
    // Borrowed from the fixture and dereferenced unchecked by rec, so it has to be set before the
    // first event arrives; Listen does that right after adding the component.
    std::vector<std::string>* log = nullptr;
    void rec(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { rec("down"); }
    void OnPointerUp(PointerEventData&) override { rec("up"); }
    void OnPointerClick(PointerEventData&) override { rec("click"); }
    void OnPointerEnter(PointerEventData&) override { rec("enter"); }
    void OnPointerExit(PointerEventData&) override { rec("exit"); }
};

class EventSystemTest : public UITest {
  protected:
    Recorder* Listen(Image* image) {
        auto* r = image->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // Takes a canvas point, converts it to a screen pixel with At, and yields nullptr when nothing
    // there accepts pointers.
    GameObject* TopAt(Vector2 canvasPoint) { return EventSystem::current()->RaycastFirst(At(canvasPoint)); }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(EventSystemTest, TopMostTargetFollowsCanvasOrderThenDrawOrderAndSkipsNonTargets) {
    // Order 5 against the fixture canvas's 0, so whatever is on this canvas wins over "low" and
    // "sibling" wherever they overlap.
    Canvas* upper = MakeCanvas("Upper", 5);
    Image* low = MakeImage("low", canvas->transform(), {0, 0}, {300, 300});
    Image* high = MakeImage("high", upper->transform(), {0, 0}, {100, 100});
    Image* sibling = MakeImage("sibling", canvas->transform(), {100, 0}, {300, 300});  // drawn after "low"

    // The canvas with the higher order is on top.
    EXPECT_EQ(TopAt({0, 0}), high->gameObject());
    // "low" spans x -150..150 and "sibling" starts at 100 - 150 = -50, so x = -120 hits "low"
    // alone, while x = 120 lies in both.
    EXPECT_EQ(TopAt({-120, 0}), low->gameObject());
    EXPECT_EQ(TopAt({120, 0}), sibling->gameObject()) << "later siblings are drawn on top";
    EXPECT_EQ(TopAt({0, 400}), nullptr);

    // With "high" out of the way the centre is still covered by both images of the lower canvas,
    // and the later sibling wins.
    high->raycastTarget = false;
    EXPECT_EQ(TopAt({0, 0}), sibling->gameObject()) << "a graphic with raycastTarget off is skipped";

    // The group sits on the sibling's own object, so "low", which is not below it, keeps receiving
    // pointers.
    auto* group = sibling->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopAt({0, 0}), low->gameObject()) << "a group that does not block lets pointers through";

    // Nothing is left at the centre now: "high" is no target, "sibling" lets pointers through and
    // "low" is disabled.
    low->SetEnabled(false);
    EXPECT_EQ(TopAt({0, 0}), nullptr);

    // Override sorting lifts a nested canvas above the root canvas it lives in.
    upper->SetSortingOrder(-1);
    // "high" accepts pointers again but its canvas now sorts at -1, below the root canvas's 0, so
    // "low" is found first.
    high->raycastTarget = true;
    low->SetEnabled(true);
    EXPECT_EQ(TopAt({0, 0}), low->gameObject());
    RectTransform* popup = RectTransform::Create("popup", canvas->transform());
    popup->StretchToParent();
    auto* nested = popup->gameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    // 6 is above both other canvases (0 and -1). Without the override set above, the nested canvas
    // would not be sorted by its own order.
    nested->SetSortingOrder(6);
    Image* popupImage = MakeImage("popupImage", popup, {0, 0}, {50, 50});
    EXPECT_EQ(TopAt({0, 0}), popupImage->gameObject());
}

TEST_F(EventSystemTest, PressReleaseClickAndPointerOverState) {
    // "button" is a child of "back", so entering it also enters "back". The button reaches 50
    // units from the centre and "back" 200, which makes (10, 10) a point on the button and (150,
    // 150) a point on "back" alone.
    Image* back = MakeImage("back", canvas->transform(), {0, 0}, {400, 400});
    Image* button = MakeImage("button", back->transform(), {0, 0}, {100, 100});
    Listen(back);
    Listen(button);
    EventSystem* es = EventSystem::current();

    app.InjectTouch(0, TouchPhase::Began, At({10, 10}));
    app.Tick();
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_EQ(es->GetPointerOverGameObject(0)->name(), "button");
    app.InjectTouch(0, TouchPhase::Ended, At({10, 10}));
    app.Tick();
    EXPECT_TRUE(es->IsPointerOverGameObject(0)) << "still over in the frame the finger lifts";
    // One more frame without input is needed before the lifted finger stops counting as over the
    // button.
    app.Tick();
    EXPECT_FALSE(es->IsPointerOverGameObject(0));
    // Enter and exit reach the button first and then its parent, whereas down, up and click stop
    // at the button and never show up for "back".
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "back:enter", "button:down", "button:up",
                                             "button:click", "button:exit", "back:exit"}));

    // Released over another object: the pressed one gets up, nobody a click.
    log.clear();
    app.InjectTouch(0, TouchPhase::Began, At({10, 10}));
    app.Tick();
    // This leaves the button but stays inside "back", so the button alone gets an exit here;
    // "back" gets its own after the finger has lifted.
    app.InjectTouch(0, TouchPhase::Moved, At({150, 150}));
    app.Tick();
    app.InjectTouch(0, TouchPhase::Ended, At({150, 150}));
    app.Tick();
    // The up still goes to the object that was pressed, even though the pointer had already left
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "back:enter", "button:down", "button:exit",
                                             "button:up", "back:exit"}));

    // A cancelled touch releases without a click.
    log.clear();
    app.InjectTouch(0, TouchPhase::Began, At({10, 10}));
    app.Tick();
    app.InjectTouch(0, TouchPhase::Canceled, At({10, 10}));
    app.Tick();
    EXPECT_EQ(std::count(log.begin(), log.end(), "button:click"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "button:up"), 1);

    // The mouse hovers without pressing.
    log.clear();
    // No touch is active here, so the query without an id answers for the mouse.
    app.InjectEvent(InputEvent::MouseMoveTo(At({10, 10})));
    app.Tick();
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "back:enter"}));
    // Still inside "back", the parent that was already entered: the last event is the button's
    // exit, with no new enter for "back".
    app.InjectEvent(InputEvent::MouseMoveTo(At({150, 150})));
    app.Tick();
    EXPECT_EQ(log.back(), "button:exit");
    EXPECT_EQ(es->GetPointerOverGameObject()->name(), "back");
}

TEST_F(EventSystemTest, CameraCanvasFollowsTheLetterboxedViewport) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the view height in world units: 10.24 units over the 1024 pixel high viewport make 100
    // pixels a unit.
    cam->orthographicSize = 5.12f;
    cam->rect = {0.f, 0.1f, 1.f, 0.8f};  // bars above and below: viewport y 128..1152
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    EXPECT_FALSE(canvas->isOverlay());
    EXPECT_NEAR(canvas->canvasSize().y, 1024.f, 1e-3f);

    Image* top = MakeImage("top", canvas->transform(), {0, -50}, {200, 60});
    top->rectTransform()->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    // Set again after the anchors, so that -50 is measured from the top edge of the canvas and not
    // from its centre.
    top->rectTransform()->SetAnchoredPosition({0.f, -50.f});
    Listen(top);
    Vector2 screen = canvas->WorldToScreenPoint(top->transform()->position());
    EXPECT_NEAR(screen.x, 360.f, 1e-2f);
    // Viewport bottom 128 plus height 1024 minus 50 gives 1102, the height tapped below.
    EXPECT_NEAR(screen.y, 128.f + 1024.f - 50.f, 1e-2f);
    EXPECT_NEAR(top->transform()->position().y, 5.12f - 0.5f, 1e-4f) << "UI world positions are world units";

    Tap({360.f, 1102.f});
    EXPECT_EQ(std::count(log.begin(), log.end(), "top:click"), 1);
    // The image is 60 tall around 1102 and ends at 1132, so 1142 misses it while still lying
    // inside the viewport, which ends at 1152.
    EXPECT_EQ(EventSystem::current()->RaycastFirst({360.f, 1102.f + 40.f}), nullptr);
}
