// The device-tools stand-in: the stored short identifier and the locale.

#include "platform/DeviceTools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/PlatformFolderTest.h"
#include "platform/PlayerPrefs.h"

class DeviceToolsTest : public PlatformFolderTest {
  protected:
    void TearDown() override {
        // The locale override is static state, so it is cleared after each test; otherwise a
        // locale set in one test would still apply in the next.
        DeviceTools::SetLocaleForTests(std::nullopt);
        PlatformFolderTest::TearDown();
    }
};

TEST_F(DeviceToolsTest, TheShortIdentifierIsKeptUntilItsKeyIsDeleted) {
    std::string id = DeviceTools::GetShortUniqueID();
    EXPECT_EQ(id.size(), DeviceTools::kShortIdLength);
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos) << id;
    EXPECT_EQ(DeviceTools::GetShortUniqueID(), id);
    Restart();  // stored and flushed at once
    EXPECT_EQ(DeviceTools::GetShortUniqueID(), id);

    PlayerPrefs::DeleteKey(DeviceTools::kShortIdKey);
    // The identifier from before the deletion is in the set from the start, so the 200 new ones
    // must differ from it as well as from each other. Identifiers that come back the same after a
    // deletion would fail on the first insert.
    std::set<std::string> seen{id};
    for (int i = 0; i < 200; ++i) {
        PlayerPrefs::DeleteKey(DeviceTools::kShortIdKey);
        EXPECT_TRUE(seen.insert(DeviceTools::GetShortUniqueID()).second);
    }
}

TEST_F(DeviceToolsTest, LanguageAndCountryComeFromThePosixLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
        bool korean;
    };
    // C, POSIX and an empty locale all give English with no country. Encoding and modifier
    // suffixes are cut off, and letter case is normalised, so KO_kr gives ko and KR. In zh_Hant_TW
    // a script follows the language, and the expected country is empty, not Hant or TW.
    const Case cases[] = {
        {"ko_KR.UTF-8", "ko", "KR", true},
        {"en_US", "en", "US", false},
        {"pt_BR.utf8@euro", "pt", "BR", false},
        {"ja", "ja", "", false},
        {"C", "en", "", false},
        {"POSIX", "en", "", false},
        {"", "en", "", false},
        {"zh_Hant_TW", "zh", "", false},
        {"KO_kr", "ko", "KR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        DeviceTools::SetLocaleForTests(c.locale);
        EXPECT_EQ(DeviceTools::LanguageCode(), c.language);
        EXPECT_EQ(DeviceTools::NationalCode(), c.country);
        EXPECT_EQ(DeviceTools::IsKorean(), c.korean);
    }
}
