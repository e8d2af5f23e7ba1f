#pragma once
// A stage opened on a map of the test's own, with helpers to find blocks, move the field by a
// turn change and fire volleys. Bonus maps use the 'B' letter and the fine grid.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

class FieldTest : public StageTest {
  protected:
    GameScene* OpenMap(int rows, const std::vector<MapCell>& cells, int balls = 10, char type = 'N') {
        AddMap(1, StageMapText(rows, cells, balls), type);
        GameScene* scene = Open(1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE)) << "the stage did not reach IDLE";
        return scene;
    }
    static BlockController* at(int column, int row) { return BlockData::Find(column, row); }
    template <class T>
    static T* at(int column, int row) {
        BlockController* b = BlockData::Find(column, row);
        return b ? b->gameObject()->GetComponent<T>() : nullptr;
    }
    static bool alive(BlockController* b) { return b && b->gameObject()->activeSelf(); }

    /// Moves the field by `lines` through a turn change and waits until every block settled.
    void MoveField(GameScene* scene, int lines) {
        scene->m_downLineStep = lines;
        scene->setTurn(scene->turn() + 1);
        app->RunUntil(
            [] {
                for (auto& w : BlockData::Pool())
                    if (BlockController* b = w.get();
                        b && b->gameObject()->activeInHierarchy() && b->status() != BlockStatus::END)
                        return false;
                return true;
            },
            20.f);
    }

    /// Fires the volley at `degrees` clockwise from straight up.
    static void Fire(GameScene* scene, float degrees) {
        scene->setStatus(GameStatus::AIM);
        float r = degrees * engine::Mathf::Deg2Rad;
        scene->launchBall({std::sin(r), std::cos(r), 0.f});
    }
    /// Fires and plays the turn out to the next IDLE (or RESULT).
    void PlayTurn(GameScene* scene, float degrees) {
        Fire(scene, degrees);
        app->RunUntil(
            [scene] { return scene->status() == GameStatus::IDLE || scene->status() == GameStatus::RESULT; },
            90.f);
    }
};
