// The record's JSON text: exact form, tolerant reading of missing and unknown keys, and refusal of
// values of the wrong kind.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "profile/UserData.h"

namespace {
// Pins the exact text a fresh record is saved as: key order, no spaces, null for the unset UUID
// and Star. The literals join into one line of text.
constexpr const char* kDefaultText =
    R"({"SaveVersion":0,"SaveTimeStamp":0,"UUID":null,"LeaderboardVersion":0,"LeaderboardWeeklyScore":0,)"
    R"("OldReceiveable":false,"Stage":1,"BallType":1,"TryCount":0,"GuideType":1,"Star":null,"Coin":0,)"
    R"("ItemList":[3,3,3,3],"BallList":[0,1,2],"BonusTimeStamp":0,"Today":0,"ADCount":3})";
}

TEST(UserDataJson, DefaultRecordIsCompactWithKeysInTableOrder) {
    EXPECT_EQ(UserData{}.ToJson(), kDefaultText);
}

// Each field gets a value other than its default, so one that is not written or not read back
// comes out as the default and breaks the comparison. A new field needs a line here too.
TEST(UserDataJson, EveryFieldSurvivesARoundTrip) {
    UserData d;
    // Beyond 32 bits, so a narrowed version would come back changed.
    d.SaveVersion = 9'000'000'000LL;
    d.SaveTimeStamp = 1710064800;
    d.UUID = "AB12CD34EF";
    d.LeaderboardVersion = 12;
    d.LeaderboardWeeklyScore = -5;
    d.OldReceiveable = true;
    d.Stage = 41;
    d.BallType = 7;
    d.TryCount = 3;
    d.GuideType = 0;
    d.Star = "3120";
    d.Coin = 20;
    // Two entries against the default's four: the list that is read replaces the default and is
    // not padded.
    d.ItemList = {1, 0};
    d.BallList = {0, 1, 2, 7};
    d.BonusTimeStamp = 1710000000;
    d.Today = 19792;
    d.ADCount = 0;
    auto back = UserData::FromJson(d.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

TEST(UserDataJson, MissingKeysTakeDefaultsAndUnknownKeysAreIgnored) {
    struct Case {
        const char* text;
        UserData expected;
    };
    UserData stage12;
    stage12.Stage = 12;
    UserData textVersion;
    textVersion.SaveVersion = 9;
    textVersion.LeaderboardWeeklyScore = 77;
    UserData nullStar;
    nullStar.UUID = "X";
    // Blank text counts as a fresh record, not as a failure. Null is accepted for Star, while the
    // next test refuses it for Stage and BallList.
    const Case cases[] = {
        {"", UserData{}},
        {"  \r\n", UserData{}},
        {"{}", UserData{}},
        {R"({"Stage":12})", stage12},
        {R"({"Stage":12,"Gems":5,"Nested":{"a":[1]}})", stage12},
        // 64-bit fields are read from the value's text, whether written as a number or a string.
        {R"({"SaveVersion":"9","LeaderboardWeeklyScore":77})", textVersion},
        {R"({"UUID":"X","Star":null})", nullStar},
    };
    for (const Case& c : cases) {
        auto got = UserData::FromJson(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST(UserDataJson, ValuesOfTheWrongKindMakeTheTextUnreadable) {
    // Stage takes only a JSON integer within 32 bits, so "12", 1.5 and 3000000000 (above
    // 2147483647) fail; SaveVersion also takes digits in a string, but not "abc", 7.5 or true.
    const std::string cases[] = {
        "{not json",
        "[1,2,3]",
        "12",
        R"({"Stage":"12"})",
        R"({"Stage":1.5})",
        R"({"Stage":3000000000})",
        R"({"Stage":null})",
        R"({"OldReceiveable":1})",
        R"({"SaveVersion":"abc"})",
        R"({"SaveVersion":7.5})",
        R"({"SaveVersion":true})",
        R"({"Star":312})",
        R"({"ItemList":[1,"2"]})",
        R"({"ItemList":3})",
        R"({"BallList":null})",
        R"({"Stage":1e999})",
        "{\"Star\":" + std::string(100, '[') + std::string(100, ']') + "}",
    };
    for (const std::string& text : cases) {
        std::string problem;
        EXPECT_FALSE(UserData::FromJson(text, &problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

TEST(UserDataJson, ValuesThatCannotBeMeantAreBroughtIntoRangeFieldByField) {
    engine::LogCapture cap;
    auto d = UserData::FromJson(
        R"({"Stage":-7,"Coin":-100,"TryCount":-1,"ADCount":-3,"ItemList":[2,-4,0,1],"Star":"31x2?",)"
        R"("SaveVersion":-2,"BallType":4,"LeaderboardWeeklyScore":-5})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Stage, 1);
    EXPECT_EQ(d->Coin, 0);
    EXPECT_EQ(d->TryCount, 0);
    EXPECT_EQ(d->ADCount, 0);
    EXPECT_EQ(d->ItemList, (std::vector<int32_t>{2, 0, 0, 1}));
    // The unusable characters become 0 instead of vanishing: dropping the x would move the 2 from
    // stage 4 to stage 3.
    EXPECT_EQ(d->Star, "31020") << "each stage keeps its place";
    EXPECT_EQ(d->SaveVersion, 0);
    EXPECT_EQ(d->BallType, 4) << "the rest of the file is kept";
    EXPECT_EQ(d->LeaderboardWeeklyScore, -5);
    // Each repaired field is reported exactly once; entry 1 is the zero-based place of the -4.
    for (const char* field : {"\"Stage\"", "\"Coin\"", "\"TryCount\"", "\"ADCount\"", "\"ItemList\" entry 1",
                              "\"Star\"", "\"SaveVersion\""})
        EXPECT_EQ(cap.Count(field), 1) << field;
}
