/*
 * Takes a snapshot of a stage controller and turns it into log text. Of copies what the controller
 * holds and leaves recalls, items, seconds and note at their defaults for the caller to fill. The
 * text methods then work from the record alone, without the scene.
 */
#include "stage/StageRun.h"

#include <cstdio>
#include <iterator>

#include "engine/core/Format.h"
#include "stage/GameScene.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"

StageRun StageRun::Of(GameScene& scene) {
    StageRun r;
    r.stage = scene.m_stageNumber;
    r.mapNumber = StageData::GetMapNumber(r.stage);
    r.type = StageData::GetStageType(r.stage);
    r.contents = scene.m_type;
    r.blocks = BlockData::TotalCount;
    r.targetScore = scene.m_targetScore;
    r.ended = scene.status() == GameStatus::RESULT;
    // A stage still running counts as not clear, and so gets 0 stars below.
    r.clear = r.ended && scene.isClear();
    r.broken = scene.isMapMissing();
    r.turns = scene.turn();
    r.score = scene.m_score;
    r.stars = r.clear ? scene.getStar() : 0;
    r.volleys = scene.fb_shootingCount;
    return r;
}

const char* StageRun::result() const {
    // Tested first: a broken stage can also have ended, and would otherwise read as "fail".
    if (broken) return "broken";
    if (!ended) return "stuck";
    return clear ? "clear" : "fail";
}

std::string StageRun::Describe() const {
    // snprintf cuts the line at 199 characters; the note is appended afterwards, so it is not cut.
    char line[200];
    std::snprintf(line, sizeof line,
                  "stage %4d  %-5s  turns %3d  score %6d / %-6d  stars %d  recalls %d  items %d", stage,
                  result(), turns, score, targetScore, stars, recalls, items);
    std::string s = line;
    if (!note.empty()) s += "  (" + note + ")";
    return s;
}

std::string StageRun::DescribeOpening() const {
    return engine::Format("stage {0}: map {1}, type {2} ({3}), {4} blocks, target score {5}", stage,
                          mapNumber, TypeName(type), ContentsName(contents), blocks, targetScore);
}

const char* StageRun::TypeName(StageType type) {
    static constexpr const char* kNames[] = {"E_Normal", "E_Hard",  "E_Puzzle", "E_Tutorial",
                                             "E_Art",    "E_Bonus", "E_None"};
    // A negative value would become a huge index here, so the single bounds check covers both
    // ends.
    auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "E_None";
}

const char* StageRun::ContentsName(ContentsType type) {
    static constexpr const char* kNames[] = {"Normal",    "Bonus", "Boss", "Classic",
                                             "Challenge", "Quest", "Line", "Lab"};
    auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "Normal";
}
