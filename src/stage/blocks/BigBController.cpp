/*
 * Works out how many rows a large block can descend, up to maxValue. One ray per column, cast
 * upward from row 0, splits the blocks it meets into obstacles and loose blocks; the highest
 * obstacle and the room the loose blocks need then limit the drop. The downValue of large blocks
 * below is read here, so it must be set first.
 */
#include "stage/blocks/BigBController.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "stage/field/BlockData.h"

void BigBController::settingDownValue(int maxValue) {
    const Point me = position();
    const int s = size;
    const float cell = BlockData::DefultSize();
    int obstacleTop = 0;
    constexpr int kNone = INT_MAX;
    int obstacleDown = kNone;
    bool found = false;
    std::vector<BlockController*> between;
    for (int c = me.x; c < me.x + s; ++c) {
        auto hits = engine::Physics2D::RaycastAll(BlockData::GetPosition(c, 0, 1), {0.f, 1.f},
                                                  cell * static_cast<float>(me.y), BlockData::layerMast());
        for (const auto& hit : hits) {
            BlockController* b = hit.collider ? hit.collider->GetComponent<BlockController>() : nullptr;
            if (!b) continue;
            if (b == this && !found) {
                if (c + 1 < me.x + s) break;  // the rest of this column is skipped
                downValue = maxValue;
                return;
            }
            if (b->size > 1) {
                // A large block already set to drop the full maxValue makes way, so it counts as
                // loose.
                if (b == this || b->downValue == maxValue) {
                    between.push_back(b);
                } else {
                    // Compares the row where the obstacle ends up: at row 5 with downValue 2 it
                    // blocks at 3.
                    if (obstacleTop < b->position().y - b->downValue) {
                        between.clear();
                        obstacleTop = b->position().y - b->downValue;
                        obstacleDown = b->downValue;
                    }
                    found = true;
                }
            } else if (b->id == FIX || (b->id == CHAIN && b->isLock())) {
                if (obstacleTop < b->position().y) {
                    between.clear();
                    obstacleTop = b->position().y;
                    obstacleDown = kNone;
                }
                found = true;
            } else {
                between.push_back(b);
            }
        }
    }
    if (!found) {
        downValue = maxValue;
        return;
    }
    int m = std::min(maxValue, me.y - obstacleTop);
    if (m == 0) {
        downValue = 0;
        return;
    }
    int d = std::min(me.y, 9);
    if (d - obstacleTop < 0) {
        if (obstacleDown != kNone) {
            downValue = obstacleDown;
        } else {
            downValue = 0;
            engine::Log::Error("Big Type Block Down Line Error.");
        }
        return;
    }
    int sum = 0;
    for (BlockController* b : between) {
        // Entries listed after this block itself, or after one above row d, are not added.
        if (b->position().y > d || b == this) break;
        sum += b->size;
    }
    // For size 2 at row 8, an obstacle at 3 and one single block between: 8 + 8 - 3 - 1 - 10 = 2,
    // then limited to 0..m.
    d = d + me.y - obstacleTop - sum - std::max(me.y, d + s);
    downValue = std::clamp(d, 0, m);
}
