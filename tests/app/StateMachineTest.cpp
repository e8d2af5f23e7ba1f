/*
 * Checks the rules of StateMachine and its State: keys must be added before they can be activated,
 * at most one state is active, and main points at the state activated last. A state's check flag
 * ends when it is switched off or activated again.
 */
#include <gtest/gtest.h>

#include "app/StateMachine.h"

namespace {
enum class S { A, B, C };
}

TEST(StateMachine, FreshMachineHasNoMainAndRefusesUnregisteredKeys) {
    StateMachine<S> m;
    EXPECT_EQ(m.main(), nullptr);
    EXPECT_FALSE(m.active(S::A));
    EXPECT_EQ(m.main(), nullptr);
}

TEST(StateMachine, SecondAddKeepsTheFirstRoutineFlag) {
    StateMachine<S> m;
    EXPECT_TRUE(m.add(S::A, true));
    EXPECT_FALSE(m.add(S::A, false));
    EXPECT_TRUE(m.getPackage(S::A).isUsingRoutine());
}

TEST(StateMachine, SwitchingDeactivatesAndEndsTheCheckOfTheOldState) {
    StateMachine<S> m;
    m.add(S::A, true);
    m.add(S::B, false);
    ASSERT_TRUE(m.active(S::A));
    m.main()->setIsChecking(true);
    ASSERT_TRUE(m.active(S::B));
    EXPECT_FALSE(m.getPackage(S::A).isActive());
    EXPECT_FALSE(m.getPackage(S::A).isChecking());
    EXPECT_EQ(m.main(), &m.getPackage(S::B));
    EXPECT_EQ(m.main()->key(), S::B);

    // Re-activating the current state clears its check too.
    m.main()->setIsChecking(true);
    m.active(S::B);
    EXPECT_TRUE(m.main()->isActive());
    EXPECT_FALSE(m.main()->isChecking());
}

// The old state is switched off before the missing key is noticed. After a false result main is
// therefore still A, but inactive, so callers cannot take a non-null main as active.
TEST(StateMachine, UnregisteredKeyLeavesAllInactiveAndMainWhereItWas) {
    StateMachine<S> m;
    m.add(S::A, false);
    m.active(S::A);
    EXPECT_FALSE(m.active(S::C));
    EXPECT_EQ(m.main(), &m.getPackage(S::A));
    EXPECT_FALSE(m.main()->isActive());
}

TEST(StateMachine, StateFlagRules) {
    State<S> s(false, S::A);
    s.setIsChecking(true);
    s.setIsActive(true);
    EXPECT_TRUE(s.isChecking());  // turning on keeps the check
    s.setIsActive(false);
    EXPECT_FALSE(s.isChecking());  // turning off ends it
}

TEST(StateMachine, ClearForgetsEverything) {
    StateMachine<S> m;
    m.add(S::A, true);
    m.active(S::A);
    m.Clear();
    // Null here, unlike after a failed switch: the registrations themselves are gone.
    EXPECT_EQ(m.main(), nullptr);
    EXPECT_FALSE(m.active(S::A));
    EXPECT_EQ(m.main(), nullptr);
}
