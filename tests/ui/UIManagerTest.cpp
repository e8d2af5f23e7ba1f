/*
 * Checks the popup stack of UIManager: sorting, closing by name, swapping, the notice popup and
 * the route of the back key. SetUp registers a factory for each popup name, so ShowPopup builds
 * real objects with a Canvas and a TestPopup. Each TestPopup writes its object's name to
 * g_backkeys when it gets the back key, and the tests compare that list with the expected order.
 * FindPopup also returns popups that were closed, which lets the tests look at their active state
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Adapter.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace {
// Shared by all tests in the process, so SetUp has to empty it before each one.
std::vector<std::string> g_backkeys;

struct TestPopup : UIScreen {
    bool handlesBack = true;
    // Starts at -1, which no test passes, so a value that was never delivered can't be mistaken
    // for a real one.
    int extra = -1;
    bool backkey() override {
        // The name is recorded before the decision to close, so a popup that refuses the key still
        // shows up in the list.
        g_backkeys.push_back(gameObject()->name());
        if (handlesBack) close();
        return handlesBack;
    }
    void setExtraValue(int v) override { extra = v; }
};

class UIManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        g_backkeys.clear();
        for (const char* parent : {"UIScreen", "UIPopup", "UIImplicit"})
            engine::GameObject::CreateWith<engine::RectTransform>(parent);
        for (const char* name : {"A", "B", "C", "OptionPopup", "NoticePopup", "Stubborn"}) {
            bool notice = std::string(name) == "NoticePopup";
            bool stubborn = std::string(name) == "Stubborn";
            // The two flags are captured by value because the factory runs later, when the loop's
            // locals are gone.
            app.assets().RegisterTemplate(
                std::string("UIScreen/Popup/") + name, [notice, stubborn](engine::Transform* p) {
                    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("popup", p, false);
                    go->AddComponent<engine::Canvas>();
                    auto* s = go->AddComponent<TestPopup>();
                    // The flags are set before SetActive(true), so whatever runs on activation
                    // already sees them.
                    s->_isPopup = true;
                    s->_isImplicit = notice;
                    s->handlesBack = !stubborn;
                    go->SetActive(true);
                    return go;
                });
        }
        app.assets().RegisterTemplate("UIScreen/Scene/Main", [](engine::Transform* p) {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("screen", p, false);
            go->AddComponent<TestPopup>();
            go->SetActive(true);
            return go;
        });
        ui = UIManager::Instance();
        // Every test starts with this screen open. It isn't counted as a popup, but it receives a
        // back key that no popup handles.
        ui->ShowScreen("Main");
    }
    // The popup must have been shown before, as the result of FindPopup is used unchecked.
    int order(const std::string& name) {
        return ui->FindPopup(name)->GetComponent<engine::Canvas>()->sortingOrder();
    }
    UIManager* ui = nullptr;
};
}  // namespace

TEST_F(UIManagerTest, PopupsSortInOpeningOrderAndTheNoticeAbove) {
    ui->ShowPopup("A");
    ui->ShowPopup("B");
    ui->ShowPopup("C");
    // The fourth argument opens it as the notice. It gets order 15 outside the running series 6,
    // 7, 8, and MaxPopupOrder ends at 9, one past C.
    ui->ShowPopup("NoticePopup", 0, false, true);
    EXPECT_EQ(order("A"), 6);
    EXPECT_EQ(order("B"), 7);
    EXPECT_EQ(order("C"), 8);
    EXPECT_EQ(order("NoticePopup"), 15);
    EXPECT_EQ(ui->MaxPopupOrder(), 9);
}

TEST_F(UIManagerTest, ReopeningTheFrontPopupOnlyPassesTheValue) {
    auto* a = ui->ShowPopup("A", 1);
    // 99 lies outside the normal series, so a second sort on reopening would overwrite it and be
    // noticed.
    ui->FindPopup("A")->GetComponent<engine::Canvas>()->SetSortingOrder(99);
    EXPECT_EQ(ui->ShowPopup("A", 2), a);
    EXPECT_EQ(static_cast<TestPopup*>(ui->FindPopup("A"))->extra, 2);
    EXPECT_EQ(order("A"), 99);  // not re-sorted
    EXPECT_EQ(ui->openPopupCount(), 1);
}

TEST_F(UIManagerTest, OnlyThePopupInFrontClosesByName) {
    ui->ShowPopup("OptionPopup");
    ui->ShowPopup("A");
    ui->ClosePopup("OptionPopup");  // not in front: ignored
    EXPECT_EQ(ui->openPopupCount(), 2);
    EXPECT_TRUE(ui->FindPopup("OptionPopup")->gameObject()->activeSelf());
    ui->ClosePopup("A");
    EXPECT_EQ(ui->openPopupCount(), 1);
    // A closed popup is only deactivated and can still be found by name.
    EXPECT_FALSE(ui->FindPopup("A")->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, TheNoticeClosesFromUnderLaterPopupsAndTakesTheBackKey) {
    ui->ShowPopup("OptionPopup");
    ui->ShowPopup("A");
    ui->ShowPopup("NoticePopup", 0, false, true);
    ui->ShowPopup("B");
    // The notice counts as the front popup even though B was opened after it, so closing
    // OptionPopup by name is ignored as well.
    EXPECT_EQ(ui->PeekPopup(), ui->FindPopup("NoticePopup"));
    ui->ClosePopup("OptionPopup");
    EXPECT_EQ(ui->openPopupCount(), 4);
    ui->OnBackKey();
    EXPECT_EQ(g_backkeys, (std::vector<std::string>{"NoticePopup"}));
    EXPECT_FALSE(ui->isOnNotice());
    EXPECT_EQ(ui->openPopupCount(), 3);
    EXPECT_EQ(ui->PeekPopup(), ui->FindPopup("B"));  // the third popup stays in front
}

TEST_F(UIManagerTest, UnhandledBackKeyFallsThroughToTheScreen) {
    ui->ShowPopup("Stubborn");
    ui->OnBackKey();
    // Stubborn returns false without closing, so the same key press goes on to the screen.
    EXPECT_EQ(g_backkeys, (std::vector<std::string>{"Stubborn", "Main"}));
}

TEST_F(UIManagerTest, SwapHidesThePreviousPopupUntilTheNewOneCloses) {
    ui->ShowPopup("A");
    // The third argument asks for a swap: A is hidden but stays in the stack, and closing B brings
    // it back.
    ui->ShowPopup("B", 0, true);
    EXPECT_FALSE(ui->FindPopup("A")->gameObject()->activeSelf());
    ui->ClosePopup();
    EXPECT_TRUE(ui->FindPopup("A")->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, CloseAllLeavesTheNoticeVisibleButOutOfTheList) {
    ui->ShowPopup("A");
    ui->ShowPopup("NoticePopup", 0, false, true);
    ui->CloseAllPopup();
    EXPECT_FALSE(ui->IsAlreadyPopup());
    EXPECT_FALSE(ui->FindPopup("A")->gameObject()->activeSelf());
    EXPECT_TRUE(ui->FindPopup("NoticePopup")->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, MissingTemplateIsLoggedAndChangesNothing) {
    // The capture has to exist before ShowPopup runs, or the message would be missed.
    engine::LogCapture cap;
    EXPECT_EQ(ui->ShowPopup("Nope"), nullptr);
    EXPECT_TRUE(cap.Contains("can not load UI 'Nope'"));
    EXPECT_FALSE(ui->IsAlreadyPopup());
}

TEST_F(UIManagerTest, TheBackKeyGoesToTheFrontOfTwoOrdinaryPopupsAndThenToTheOther) {
    ui->ShowPopup("A");
    ui->ShowPopup("B");
    ui->OnBackKey();
    EXPECT_EQ(g_backkeys, (std::vector<std::string>{"B"}));
    EXPECT_EQ(ui->PeekPopup(), ui->FindPopup("A"));
    ui->OnBackKey();
    // The list isn't cleared between the two presses, so it holds both names in the order they
    // were served.
    EXPECT_EQ(g_backkeys, (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(ui->IsAlreadyPopup());
}
