/*
 * Checks when a scene change happens and what survives it. A scene is a name registered with a
 * builder function; loading now runs the builder at once, while a plain load stays pending until
 * the frame ends, then clears the old objects and builds the new ones. A name that was not
 * registered is refused and leaves nothing pending.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/Weak.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, SceneLoadTakesEffectAtFrameEndAndKeepsOnlyDontDestroyOnLoad) {
    int builtB = 0;
    std::string loaded;
    SceneManager::Register("A", [] { GameObject::Create("inA"); });
    SceneManager::Register("B", [&] {
        ++builtB;
        GameObject::Create("inB");
    });
    SceneManager::sceneLoaded().Add([&](const std::string& n) { loaded = n; });
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    EXPECT_EQ(loaded, "A");

    auto* keeper = GameObject::Create("keeper");
    auto* keptChild = GameObject::Create("keptChild", keeper->transform());
    Object::DontDestroyOnLoad(keptChild);  // keeps its whole root
    // A weak reference can be asked after the object is destroyed, where a raw pointer would
    // dangle.
    Weak<GameObject> inA(GameObject::Find("inA"));

    ASSERT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_EQ(builtB, 0);  // not before the frame ends
    EXPECT_TRUE(inA);
    app.Tick();
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(loaded, "B");
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_FALSE(inA);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("keptChild"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
}

TEST_F(EngineTest, UnknownSceneIsRefused) {
    EXPECT_FALSE(SceneManager::LoadScene("nope"));
    EXPECT_FALSE(SceneManager::IsLoadPending());
}
