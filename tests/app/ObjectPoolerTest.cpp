// The list-entry pool: first fill, first-in-first-out reuse, resizing a caller's list.

#include <gtest/gtest.h>

#include <vector>

#include "app/ObjectPooler.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {
struct Row : engine::Behaviour {};

class ObjectPoolerTest : public EngineTest {
  protected:
    // The template must be registered and its path entered for the type before the first request,
    // since that request fills the queue from it. E_Ball is the one type set up here, which leaves
    // E_Rank for the test of a missing template.
    ObjectPoolerTest() {
        app.assets().RegisterTemplate("UIInstance/Row", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Row", parent);
            go->AddComponent<Row>();
            return go;
        });
        pooler = ObjectPooler::Instance();
        pooler->m_references[static_cast<size_t>(PoolingType::E_Ball)] = "UIInstance/Row";
        list = engine::GameObject::CreateWith<engine::RectTransform>("List")->transform();
    }
    ObjectPooler* pooler = nullptr;
    engine::Transform* list = nullptr;
};
}  // namespace

TEST_F(ObjectPoolerTest, TheFirstRequestFillsTenAndHandsOutTheOldestFirst) {
    Row* first = pooler->GetObject<Row>(PoolingType::E_Ball, list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pooler->queuedCount(PoolingType::E_Ball), 9) << "ten made, one handed out";
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), list);
    auto* rect = static_cast<engine::RectTransform*>(first->transform());
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0.f, 0.f}));

    pooler->ReturnObject(PoolingType::E_Ball, first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), pooler->transform());
    EXPECT_EQ(pooler->queuedCount(PoolingType::E_Ball), 10);
    // First in, first out: the nine waiting before come out before the one returned.
    std::vector<Row*> taken;
    // Ten requests empty the queue: the nine that were waiting, then the returned row as the
    // tenth. The request after the loop therefore finds nothing queued.
    for (int i = 0; i < 10; ++i) taken.push_back(pooler->GetObject<Row>(PoolingType::E_Ball, list));
    EXPECT_EQ(taken.back(), first);
    EXPECT_NE(pooler->GetObject<Row>(PoolingType::E_Ball, list), nullptr) << "an empty queue makes one more";
}

TEST_F(ObjectPoolerTest, ResizeReturnsTheFrontOfTheListOrAppendsFromThePool) {
    std::vector<Row*> rows;
    pooler->ResizePool(7, PoolingType::E_Ball, list, rows);
    ASSERT_EQ(rows.size(), 7u);
    // A copy of the pointers, as ResizePool changes the caller's list in place. Going from 7 to 4
    // returns entries 0 to 2 and keeps 3 to 6.
    const std::vector<Row*> before = rows;
    pooler->ResizePool(4, PoolingType::E_Ball, list, rows);
    EXPECT_EQ(rows, (std::vector<Row*>(before.begin() + 3, before.end())));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(before[static_cast<size_t>(i)]->gameObject()->activeSelf());
    pooler->ResizePool(7, PoolingType::E_Ball, list, rows);
    ASSERT_EQ(rows.size(), 7u);
    // Growing back to 7 leaves the four kept rows at the front in their old order, with three from
    // the pool behind them.
    EXPECT_EQ(std::vector<Row*>(rows.begin(), rows.begin() + 4),
              (std::vector<Row*>(before.begin() + 3, before.end())));
    for (Row* r : rows) EXPECT_TRUE(r->gameObject()->activeSelf());
}

TEST_F(ObjectPoolerTest, ATypeWithoutATemplateGivesNothing) {
    std::vector<Row*> rows;
    EXPECT_EQ(pooler->GetObject<Row>(PoolingType::E_Rank, list), nullptr);
    pooler->ResizePool(3, PoolingType::E_Rank, list, rows);
    // Nothing is appended when the pool has no row to give, so the list does not fill up with null
    // pointers.
    EXPECT_TRUE(rows.empty());
    // A value with no entry in the enum must also give null.
    EXPECT_EQ(pooler->GetObject<Row>(static_cast<PoolingType>(42), list), nullptr);
}
