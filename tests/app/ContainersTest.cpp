/*
 * Checks how the small containers, the callback type and the self-creating component behave at
 * their edges: repeated and absent keys, empty collections, bad indexes, and lists changed while
 * in use. The container and callback cases work on local objects alone. The ClassInstance cases
 * use the EngineTest fixture, because they need a running application; there, app.Tick() lets a
 * destruction take effect before its result is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CSDictionary.h"
#include "app/ClassInstance.h"
#include "app/Delegate.h"
#include "app/StackList.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

TEST(CSDictionary, AddKeepsOldValueAndAssignmentNeverAdds) {
    CSDictionary<std::string, int> d;
    d.Add("a", 1);
    d.Add("a", 2);
    EXPECT_EQ(d["a"], 1);
    d.Set("b", 5);
    // Counted before the read below, so it shows that Set itself added nothing for the absent key.
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d["b"], 0);
    d.Set("a", 7);
    EXPECT_EQ(d["a"], 7);
}

TEST(CSDictionary, RemovalKeepsKeysAndValuesAligned) {
    CSDictionary<std::string, int> d;
    d.Add("x", 9);
    d.Add("y", 9);
    d.Add("z", 3);
    int removed = -1;
    EXPECT_TRUE(d.Remove("y", &removed));
    EXPECT_EQ(removed, 9);
    EXPECT_EQ(d["x"], 9);
    EXPECT_EQ(d["z"], 3);
    std::string key = "?";
    // After y is gone, x and z remain with 9 and 3. Removing by value takes x, which leaves z
    // alone.
    EXPECT_TRUE(d.RemoveValue(9, &key));
    EXPECT_EQ(key, "x");  // the first entry holding the value
    EXPECT_EQ(d.GetKey(3), "z");
    EXPECT_FALSE(d.Remove("nope", &removed));
    // A failed removal resets the output to the default; it held 9 before.
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(*d.Keys(), (std::vector<std::string>{"z"}));
    EXPECT_EQ(*d.Values(), (std::vector<int>{3}));
}

TEST(CSDictionary, KeysTakenBeforeClearKeepTheirContents) {
    CSDictionary<int, std::string> d(4);
    d.Add(1, "one");
    auto keys = d.Keys();
    d.Add(2, "two");
    EXPECT_EQ(keys->size(), 2u);  // a live view
    // Clear must leave the list already handed out untouched, so the holder still sees both keys.
    d.Clear();
    EXPECT_EQ(keys->size(), 2u);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.ContainsKey(1));
    EXPECT_EQ(d[1], "");
}

TEST(StackList, UniquePushAndSafeEmptyOperations) {
    StackList<int> s;
    EXPECT_EQ(s.Pop(), 0);
    EXPECT_EQ(s.Peek(), 0);
    EXPECT_EQ(s.Values(), nullptr);
    s.Push(1);
    s.Push(2);
    // The repeated value is ignored and does not move to the top: Peek still gives 2.
    s.Push(1);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Peek(), 2);
    EXPECT_EQ(s.Remove(1), 1);
    EXPECT_EQ(s.Remove(42), 0);
    EXPECT_EQ(s.Pop(), 2);
    EXPECT_EQ(s.Count(), 0);
}

TEST(StackList, BadIndexesLogAndYieldTheDefault) {
    engine::LogCapture cap;
    StackList<int> s;
    EXPECT_EQ(s[0], 0);
    EXPECT_TRUE(cap.Contains("StackList Collection - List is empty"));
    s.Push(10);
    s.Push(20);
    s.Push(30);
    EXPECT_EQ(s[5], 0);
    EXPECT_TRUE(cap.Contains("StackList Collection - Index 5 not exists in List"));
    // An index past the end changes nothing and does not grow the list.
    s.Set(5, 99);
    EXPECT_EQ(s[0], 10);
    s.Set(0, 11);
    EXPECT_EQ(s[0], 11);
}

TEST(Delegate, CallbacksRunInOrderAndUnsubscribingDuringInvokeIsSafe) {
    Delegate::SingleParam::Int ev;
    std::vector<int> seen;
    engine::ListenerId second = 0;
    // The id is captured by reference because it is known only after the next Add. The first call
    // records 1 and 10, the second just 2.
    ev.Add([&](int v) {
        seen.push_back(v);
        ev.Remove(second);  // the running invoke still sees the old list
    });
    second = ev.Add([&](int v) { seen.push_back(v * 10); });
    ev(1);
    ev(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    Delegate::Custom<int, std::string>::DoubleParam custom;
    std::string got;
    custom.Add([&](int n, std::string s) { got = std::to_string(n) + s; });
    custom(3, "x");
    EXPECT_EQ(got, "3x");
}

namespace {
struct Clock : ClassInstance<Clock> {
    int inits = 0;
    void Initialize() override {
        ClassInstance::Initialize();
        ++inits;
    }
};
}  // namespace

TEST_F(EngineTest, ClassInstanceCreatesOnceAndDuplicatesDestroyThemselves) {
    Clock* c = Clock::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject()->name(), "(anonymous namespace)::Clock");
    EXPECT_TRUE(c->IsInitialized());
    EXPECT_EQ(Clock::Instance(), c);
    EXPECT_EQ(c->inits, 1);

    auto* dupObject = engine::GameObject::Create("dup");
    dupObject->AddComponent<Clock>();
    engine::Weak<engine::GameObject> dup(dupObject);
    app.Tick();
    EXPECT_FALSE(dup);
    EXPECT_EQ(Clock::Instance(), c);

    engine::Object::Destroy(c->gameObject());
    app.Tick();
    // With the old instance destroyed, a new one is made and initialised once, so its own count is
    // 1 again.
    Clock* again = Clock::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->inits, 1);
}

TEST_F(EngineTest, ClassInstanceFoundInSceneIsNotInitialisedByInstance) {
    // Initialisation happens when Instance() creates the object, not when it finds one already
    // placed.
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Clock>();
    EXPECT_EQ(Clock::Instance(), placed);
    EXPECT_FALSE(placed->IsInitialized());
    app.Quit();
    EXPECT_EQ(Clock::Instance(), nullptr);  // shutting down: callers skip
}
