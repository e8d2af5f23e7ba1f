// A player whose preferences could not be read is told so when the stage opens, once, and then
// plays: the notice of the unreadable save, in the player's language.

#include <gtest/gtest.h>

#include "platform/ProtectedStorage.h"
#include "profile/UserManager.h"
#include "support/StageFixture.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"

namespace {
class UnreadableSaveTest : public StageTest {
  protected:
    UnreadableSaveTest() { ProtectedStorage::Reload(); }
    ~UnreadableSaveTest() override { ProtectedStorage::Reload(); }

    /// The profile starts as the start-up starts it, then the stage opens.
    void OpenStageOne() {
        UserManager* user = UserManager::Instance();
        ASSERT_TRUE(user);
        user->Initialize();
        ASSERT_TRUE(Open(1));
    }
};
}  // namespace

TEST_F(UnreadableSaveTest, ThePlayerIsToldOnceAndThenPlays) {
    data.Write("prefs.json", R"({"QRV_STAGE": 1e999})");
    PlayerPrefs::Reload();
    OpenStageOne();
    ASSERT_TRUE(app->RunUntil([] { return NoticePopup::Current() != nullptr; }, 3.f));
    NoticePopup* notice = NoticePopup::Current();
    const Localization* loc = Localization::Instance();
    ASSERT_TRUE(loc);
    EXPECT_EQ(notice->titleText(), loc->GetText(DataFaultText::SAVE_UNREADABLE_TITLE));
    EXPECT_EQ(notice->mainText(), loc->GetText(DataFaultText::SAVE_UNREADABLE_MAIN));
    EXPECT_FALSE(notice->mainText().empty());
    EXPECT_FALSE(RunUntilStatus(GameStatus::IDLE, 1.f)) << "play waits for the notice";

    notice->okBtnCallback();
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_FALSE(UserManager::Instance()->IsUnreadableSave());
}

TEST_F(UnreadableSaveTest, GoodFilesOpenTheStageWithoutANotice) {
    data.Write("prefs.json", R"({"QRV_STAGE": 1})");
    PlayerPrefs::Reload();
    OpenStageOne();
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_EQ(NoticePopup::Current(), nullptr);
}
