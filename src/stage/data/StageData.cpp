/*
 * Answers stage-number questions from three lazily loaded tables shared by the whole process. The
 * accessors fill a table on first use, and the rules below read it through them. A stage number is
 * first folded into a map number, whose addressable key then gives the stage type. Reward steps
 * are found by walking the table's rows, while the target score comes from the cells of a built
 * stage.
 */
#include "stage/data/StageData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/AddressableManager.h"
#include "engine/core/Log.h"
#include "stage/GameScene.h"
#include "stage/field/BlockKind.h"
#include "stage/field/Map.h"

namespace {
// An empty optional means "not loaded yet"; a failed load still fills it, with a default table.
std::optional<StageValueTable> g_values;
std::optional<DesignBalanceTable> g_balance;
std::optional<ComplimentTable> g_compliments;

// A missing asset or a parse exception both end in a default-constructed table, which the
// accessors cache, so no new attempt is made until Reset().
template <class T>
T loadTable(const char* address) {
    AddressableManager* am = AddressableManager::Instance();
    auto asset = am ? am->GetObject<engine::JsonAsset>(address) : nullptr;
    if (!asset) return T{};
    try {
        return T::FromJson(asset->data);
    } catch (const std::exception& e) {
        engine::Log::Error("StageData - {0} could not be read: {1}", address, e.what());
        return T{};
    }
}
}  // namespace

const StageValueTable& StageData::values() {
    if (!g_values) g_values = loadTable<StageValueTable>(kStageValueAddress);
    return *g_values;
}
const DesignBalanceTable& StageData::balance() {
    if (!g_balance) g_balance = loadTable<DesignBalanceTable>(kDesignBalanceAddress);
    return *g_balance;
}
const ComplimentTable& StageData::Compliments() {
    if (!g_compliments) g_compliments = loadTable<ComplimentTable>(kComplimentAddress);
    return *g_compliments;
}
// References handed out earlier by the accessors dangle after this, so callers must fetch them
// again.
void StageData::Reset() {
    g_values.reset();
    g_balance.reset();
    g_compliments.reset();
}

int StageData::GetRepeatValue(int repeatCount) {
    const auto& b = balance();
    // In 64 bits: a late stage times a large repeat value overflows an int.
    return static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(repeatCount) * b.RepeatValue, b.RepeatMaxValue));
}

int StageData::MinHeight() {
    GameScene* scene = GameScene::Instance();
    return scene && scene->m_type == ContentsType::Bonus ? Map::Bigger::MinHeight : Map::Defult::MinHeight;
}

int StageData::GetContinueCost(int count) {
    // Counts outside the table use its ends: a count of 12 costs 1000, a negative one 100.
    return stContinueCosts[std::clamp(count, 0, 9)];
}

int StageData::GetTargetScore(const Stage& stage) {
    int count = 0;
    // Columns past the default width do not count towards the target.
    int columns = std::min(stage.columns(), Map::Defult::Width);
    for (int c = 0; c < columns; ++c)
        for (const Data& d : stage.mapData[static_cast<size_t>(c)]) count += BlockKindTargetWeight(d.id);
    int line = stage.line;
    if (line < 1) {
        engine::Log::Error("StageData - a map with {0} lines has no target formula; 1 line used", line);
        line = 1;
    }
    // With a count of 40 on 10 lines, d is 6, one run scores 6 * 7 * 5 = 210, and 40 / 6 = 6 whole
    // runs give a target of 1260.
    auto d = static_cast<int>(std::floor(static_cast<float>(count) / static_cast<float>(line) * 1.5f));
    d = std::max(d, 1);
    // In 64 bits: a map of thousands of rows on one line would overflow an int here.
    const int64_t blockScore = static_cast<int64_t>(d) * (d + 1) * 5;
    const int64_t repeats = count / d;
    return static_cast<int>(std::min<int64_t>(repeats * blockScore, std::numeric_limits<int>::max()));
}

namespace {
// Picks the last row whose x is not above s, which needs rows in ascending x. A stage before the
// first row's x still gets the first row.
const RewardStep* rewardRow(int s) {
    const auto& rows = StageData::balance().RewardSteps;
    if (rows.empty()) return nullptr;
    size_t idx = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].x > s) break;
        idx = i;
    }
    return &rows[idx];
}
int modOrWhole(int a, int y) {
    // A step of 0 would divide by zero, so the value is passed through whole.
    return y == 0 ? a : a % y;
}
}  // namespace

int StageData::GetTargetStep(int stage) {
    const RewardStep* r = rewardRow(stage);
    return r ? r->y : 0;
}

int StageData::GetStepReward(int stage) {
    const RewardStep* r = rewardRow(stage);
    return r ? r->z : 0;
}

// Adds what each finished row leaves over to the position in the current one. With rows (x 1, y 4)
// and (x 11, y 10), stage 13 gives 10 % 4 = 2 plus 3 % 10 = 3, so 5.
int StageData::GetStep(int s) {
    const auto& rows = balance().RewardSteps;
    if (rows.empty()) return 0;
    int a = s, sum = 0;
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        if (s < rows[j + 1].x) return modOrWhole(a, rows[j].y);
        sum += modOrWhole(rows[j + 1].x - 1, rows[j].y);
        a = s - rows[j + 1].x + 1;
    }
    // The cycle after the table's end uses the fourth row's step.
    size_t last = rows.size() >= 4 ? 3 : rows.size() - 1;
    return sum + modOrWhole(a, rows[last].y);
}

int StageData::GetMapNumber(int stage, int* repeatBonus) {
    if (repeatBonus) *repeatBonus = 0;
    int e = RepeatEndMapFileNumber();
    int s = RepeatStartMapFileNumber();
    // Without a repeat range (end not above start) every stage plays its own map.
    if (stage <= e || e <= s) return stage;
    int span = e - s;
    int r = (stage - e) % span;
    // A remainder of 0 is the end map, not the start map. With a range of 300 to 500, stage 501
    // plays map 301 and stage 700 plays map 500.
    int map = r == 0 ? e : s + r;
    if (repeatBonus) *repeatBonus = GetRepeatValue((stage - e) / span + 1);
    return map;
}

StageType StageData::GetStageType(int stage) {
    if (stage < 1) return StageType::E_None;
    AddressableManager* am = AddressableManager::Instance();
    std::string key = am ? am->GetMapKey(GetMapNumber(stage)) : std::string();
    if (key.empty()) return StageType::E_None;
    size_t underscore = key.rfind('_');
    // A key without an underscore is judged by its own first letter.
    std::string last = underscore == std::string::npos ? key : key.substr(underscore + 1);
    if (last.empty()) return StageType::E_None;
    switch (last.front()) {
        case 'N':
            return StageType::E_Normal;
        case 'H':
            return StageType::E_Hard;
        case 'P':
            return StageType::E_Puzzle;
        case 'T':
            return StageType::E_Tutorial;
        case 'A':
            return StageType::E_Art;
        case 'B':
            return StageType::E_Bonus;
        default:
            return StageType::E_None;
    }
}
