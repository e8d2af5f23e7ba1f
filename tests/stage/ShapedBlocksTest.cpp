#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "stage/aim/Guide.h"
#include "stage/blocks/DSpriteBController.h"
#include "stage/blocks/KeyBController.h"
#include "stage/blocks/SetBController.h"
#include "stage/blocks/TetraBController.h"
#include "stage/field/LineMap.h"
#include "stage/field/Map.h"
#include "stage/field/TetraShapes.h"
#include "support/FieldFixture.h"

namespace {
class ShapedBlocksTest : public FieldTest {};
}  // namespace

TEST_F(ShapedBlocksTest, ABigBlockStopsOnAFixedBlockUnderAnyOfItsColumns) {
    // Big blocks anchored at their top-left cell: one over a fixed block in its third column,
    // one over free columns.
    GameScene* scene = OpenMap(12, {{0, 9, BIG, 40}, {2, 2, FIX, 9}, {5, 9, BIG, 40}});
    BlockController* held = at(0, 9);
    BlockController* free = at(5, 9);
    ASSERT_TRUE(held && free);
    EXPECT_EQ(held->size, 4);
    MoveField(scene, 5);
    EXPECT_EQ(held->position().y, 6);  // its bottom row (3) rests on the fixed block at row 2
    EXPECT_EQ(free->position().y, 4);  // the full step
}

TEST_F(ShapedBlocksTest, ARotatingBlockIsDamagedOnItsQuarterWhichTurnsWithEveryLine) {
    GameScene* scene = OpenMap(12, {{1, 8, SET_01, 30}, {6, 8, SET_03, 30}, {4, 11, DEFULT, 5}});
    auto* set = at<SetBController>(1, 8);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->order, 1);  // top-left
    engine::Vector2 c = set->transform()->position();
    set->OnAttackedBall({c.x - 0.3f, c.y - 0.3f}, 5);
    EXPECT_EQ(set->hp(), 30);
    set->OnAttackedBall({c.x - 0.3f, c.y + 0.3f}, 5);
    EXPECT_EQ(set->hp(), 25);
    MoveField(scene, 2);
    EXPECT_EQ(set->position().y, 6);
    EXPECT_EQ(set->order, 3);  // bottom-right after two lines
    EXPECT_EQ(set->individualValue(), 3);
    set->setIndividualValue(5);  // undo writes it back
    EXPECT_EQ(set->order, 1);

    // SET_03 (bottom-right): a width ray through its bottom row hits it, a height ray through its
    // left column does not.
    auto* three = at<SetBController>(6, 6);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->order, (3 + 2) % 4);  // it turned twice too
    three->setIndividualValue(3);
    engine::Vector2 m = three->transform()->position();
    const float d = BlockData::DefultSize();
    EXPECT_TRUE(three->OnAttackedRay(false, {0.f, m.y - d * 0.5f}, 4, RangeType::WIDTH));
    EXPECT_EQ(three->hp(), 26);
    EXPECT_FALSE(three->OnAttackedRay(false, {m.x - d * 0.5f, 0.f}, 4, RangeType::HEIGHT));
    EXPECT_EQ(three->hp(), 26);
}

TEST_F(ShapedBlocksTest, EveryTetrominoHasItsOutlineAndFailsOnlyWhenItsLowestCellReachesTheBottom) {
    std::vector<MapCell> cells;
    for (int t = 0; t < 4; ++t) cells.push_back({t * 2, 9, TETRA_01 + 4 + t, 10});  // two-wide shapes
    cells.push_back({4, 11, DEFULT, 5});
    OpenMap(12, cells);
    for (int t = 0; t < 4; ++t) {
        auto* b = at<TetraBController>(t * 2, 9);
        ASSERT_NE(b, nullptr) << t;
        const tetra::Shape& shape = tetra::ShapeAt(4 + t);
        EXPECT_EQ(b->tSizeY, shape.height);
        EXPECT_EQ(b->minHeight(), 9 - shape.height + 1);
        auto* poly = b->gameObject()->GetComponent<engine::PolygonCollider2D>();
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->points().size(), 8u) << "T shapes have eight corners";
        EXPECT_NEAR(b->yPositionDistance, 0.39f - 0.78f * static_cast<float>(shape.height), 1e-4);
    }
    // The outline of every shape has an even number of corners and encloses four cells.
    for (int n = 0; n < tetra::kCount; ++n) {
        auto outline = tetra::Outline(tetra::ShapeAt(n));
        EXPECT_EQ(outline.size() % 2, 0u) << n;
        long twiceArea = 0;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
            twiceArea += outline[j].first * outline[i].second - outline[i].first * outline[j].second;
        EXPECT_EQ(std::labs(twiceArea), 8) << n;
    }
}

TEST_F(ShapedBlocksTest, ATetrominoWhoseLowestCellIsOnRowOneFailsTheStageWhenItMoves) {
    GameScene* scene = OpenMap(12, {{3, 4, TETRA_01 + 1, 10}, {0, 9, DEFULT, 5}});  // standing I: rows 1..4
    MoveField(scene, 1);
    EXPECT_TRUE(scene->isFail);
}

TEST_F(ShapedBlocksTest, ABonusMapBuildsQuartersOnTheFineGridAndPairsNoKeys) {
    // Map cell (4, 6) holding MINI_T fills its top quarters; a key and a lock stay unpaired.
    GameScene* scene =
        OpenMap(12, {{4, 6, MINI_T, 7}, {1, 9, MINI_FULL, 7}, {6, 9, SET_KEY_01, 7}, {7, 9, SET_LOCK_01, 7}},
                10, 'B');
    ASSERT_EQ(scene->m_type, ContentsType::Bonus);
    ASSERT_NE(at(9, 13), nullptr);
    ASSERT_NE(at(8, 13), nullptr);
    EXPECT_EQ(at(8, 12), nullptr);
    EXPECT_EQ(at(9, 13)->id, MINI_FULL);
    EXPECT_EQ(at(9, 13)->hp(), 7);
    EXPECT_NEAR(at(9, 13)->transform()->position().x, -0.312f + 0.195f + 0.39f * 9, 1e-4);
    auto* key = at<KeyBController>(12, 19);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->lockBlockList.empty());
    EXPECT_GT(BlockData::TotalCount, 0);
    EXPECT_FALSE(scene->isClear());
    // The aim marks a quarter block with a marker of its own size.
    scene->guide->setBlock(at(9, 13));
    EXPECT_NEAR(scene->guide->targetBlockEffects[0]->transform()->localScale().x, 0.5f, 1e-5);
}

TEST_F(ShapedBlocksTest, ANormalGridKindInABonusStageCoversItsWholeMapCell) {
    // A plain block and a ball pick-up are made for the normal grid: on the fine grid each sits
    // on its map cell (not on the cell's top-left quarter) and hits as one 0.78 square.
    GameScene* scene =
        OpenMap(12, {{6, 9, DEFULT, 7}, {2, 8, ADD_BALL_01, 0}, {1, 9, MINI_FULL, 7}}, 10, 'B');
    ASSERT_EQ(scene->m_type, ContentsType::Bonus);
    auto mapCellCentre = [](int c, float r) {
        return engine::Vector2{Map::MinPoint.x + 0.78f * (static_cast<float>(c) + 0.5f),
                               Map::MinPoint.y + 0.78f * (r + 0.5f)};
    };
    struct Case {
        int column, row;  // fine cell of the map cell's top-left quarter
        int mapColumn, mapRow;
    };
    for (Case k : {Case{12, 19, 6, 9}, Case{4, 17, 2, 8}}) {
        BlockController* b = at(k.column, k.row);
        ASSERT_NE(b, nullptr) << k.column;
        engine::Vector2 want = mapCellCentre(k.mapColumn, static_cast<float>(k.mapRow));
        EXPECT_NEAR(b->transform()->position().x, want.x, 1e-4) << b->id;
        EXPECT_NEAR(b->transform()->position().y, want.y, 1e-4) << b->id;
    }
    BlockController* plain = at(12, 19);
    EXPECT_NEAR(plain->rect.width, 0.78f, 1e-4);
    EXPECT_NEAR(plain->rect.x, Map::MinPoint.x + 0.78f * 6.f, 1e-4);
    // The quarter block stays a fine-grid cell.
    BlockController* quarter = at(3, 19);
    ASSERT_NE(quarter, nullptr);
    EXPECT_NEAR(quarter->transform()->position().x, Map::MinPoint.x + 0.39f * 3.5f, 1e-4);
    EXPECT_NEAR(quarter->rect.width, 0.39f, 1e-4);
    // One line down is one fine row, and the block stays over its two columns.
    MoveField(scene, 1);
    EXPECT_EQ(plain->position().y, 18);
    EXPECT_NEAR(plain->transform()->position().y, mapCellCentre(6, 9.f).y - 0.39f, 1e-4);
    EXPECT_NEAR(plain->transform()->position().x, mapCellCentre(6, 9.f).x, 1e-4);
}

TEST_F(ShapedBlocksTest, AQuarterOnLineThreeOfABonusStageFailsWhenItStartsToMove) {
    GameScene* scene = OpenMap(12, {{2, 1, MINI_BL, 7}, {5, 9, MINI_FULL, 7}}, 10, 'B');
    ASSERT_NE(at(4, 2), nullptr);  // map row 1 bottom-left quarter: fine row 2
    at(4, 2)->setPosition({4, 3});
    MoveField(scene, 1);
    EXPECT_TRUE(scene->isFail);
}

TEST_F(ShapedBlocksTest, APictureBlockMovesOneCellAndBreaksWhereTheLastBallHitIt) {
    AddMap(1, "# a Line stage\nHeart,3,30,0\nStar,10,34,40\nNoSuchPicture,1,1,1\nFish,bad\n", 'A');
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    ASSERT_EQ(scene->m_type, ContentsType::Line);
    std::vector<DSpriteBController*> pictures;
    for (auto& w : BlockData::Pool())
        if (auto* d = w ? w->gameObject()->GetComponent<DSpriteBController>() : nullptr)
            pictures.push_back(d);
    ASSERT_EQ(pictures.size(), 2u);  // bad lines are skipped
    DSpriteBController* heart = pictures[0];
    EXPECT_EQ(heart->hp(), 100);  // 0 takes the Line stages' default
    EXPECT_EQ(pictures[1]->hp(), 40);
    float y = heart->transform()->position().y;
    float low = heart->m_minHeight;
    MoveField(scene, 4);  // the field's step does not matter
    EXPECT_NEAR(heart->transform()->position().y, y - 0.39f, 1e-4);
    EXPECT_NEAR(heart->m_minHeight, low - 0.39f, 1e-4);
    EXPECT_EQ(heart->position().y, 29);
    heart->OnAttackedBall({1.f, 2.f}, 60);
    EXPECT_EQ(heart->hp(), 40);
    heart->OnAttackedBall({1.5f, 2.5f}, 40);
    EXPECT_FALSE(heart->gameObject()->activeSelf());
    EXPECT_EQ(heart->lastCollPosition, (engine::Vector2{1.5f, 2.5f}));
}

TEST(LineMapTest, ParsesPlacementsAndSkipsBadLines) {
    auto p =
        LineMap::Parse("Heart, 2, 7, 0\r\n\n# note\nStar,1,2\nStar,-1,3,5\nHouse,1,-3,5\nFish,0,0,-2\n", "t");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].picture, "Heart");
    EXPECT_EQ(p[0].cell, (Point{2, 7}));
    EXPECT_EQ(p[1].cell, (Point{-1, 3}));
}
