/*
 * Builds the design tables from parsed JSON. Each FromJson starts with a table holding its default
 * values and passes the fields to the read helpers, which overwrite a value only after it has
 * passed its checks. Nothing is reported to the caller: a root that is not an object gives the
 * plain defaults, and rejected fields show up only in the log. Lists of plain values are taken
 * whole or not at all, while lists of rows lose just their bad rows.
 */
#include "stage/data/DesignTables.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "platform/JsonFile.h"

namespace {
using nlohmann::json;

// A JSON integer within the int range; anything else (a fraction, 1e300, text) is not one.
std::optional<int> intOf(const json& v) {
    return JsonFile::IntOf(v);
}

void wrongType(const char* key) {
    engine::Log::Error("DesignTables - field {0} has the wrong type; default kept", key);
}

// Reads an int field whose meaningful values are least..most; out of range keeps the default.
void readInt(const json& j, const char* key, int& out, int least = INT_MIN, int most = INT_MAX) {
    auto it = j.find(key);
    // An absent key is normal and keeps the default without a log line.
    if (it == j.end()) return;
    std::optional<int> v = intOf(*it);
    if (!v) return wrongType(key);
    // Both bounds are inclusive: with 0 to 100, the value 100 is taken and 101 refused. At this
    // point out still holds the default, which is why the messages can print it.
    if (*v < least || *v > most) {
        // Without an upper bound only the lower one can have failed, so the message names just
        // that.
        if (most == INT_MAX)
            engine::Log::Error("DesignTables - field {0} is {1}, below {2}; default {3} kept", key, *v, least,
                               out);
        else
            engine::Log::Error("DesignTables - field {0} is {1}, outside {2} to {3}; default {4} kept", key,
                               *v, least, most, out);
        return;
    }
    out = *v;
}

void readBool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Only true and false are accepted; the numbers 0 and 1 are the wrong type.
    if (!it->is_boolean()) return wrongType(key);
    out = it->get<bool>();
}

void readInts(const json& j, const char* key, std::vector<int>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    std::vector<int> values;
    // A value that is not an array is looped over as an empty one and refused by the check below.
    // A bad element stops the loop, which leaves the sizes unequal: [5, "x", 7] collects one value
    // out of three, so the default stays. An empty array passes and empties the list.
    for (const json& e : it->is_array() ? *it : json::array()) {
        std::optional<int> v = intOf(e);
        if (!v) break;
        values.push_back(*v);
    }
    if (!it->is_array() || values.size() != it->size()) return wrongType(key);
    out = std::move(values);
}

// Positive, finite factors; any other entry keeps the whole default list.
void readFactors(const json& j, const char* key, std::vector<float>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) return wrongType(key);
    std::vector<float> values;
    for (const json& e : *it) {
        if (!e.is_number()) return wrongType(key);
        const double v = e.get<double>();
        // Checked as a double before narrowing, so the cast cannot overflow a float. The upper
        // limit of 1e6 is itself accepted.
        if (!std::isfinite(v) || v <= 0.0 || v > 1e6) {
            engine::Log::Error("DesignTables - field {0} holds {1}, not a positive factor; default kept", key,
                               v);
            return;
        }
        values.push_back(static_cast<float>(v));
    }
    out = std::move(values);
}
}  // namespace

StageValueTable StageValueTable::FromJson(const json& j) {
    StageValueTable t;
    if (!j.is_object()) return t;
    // The aiming cone is at most a half turn: a wider one would aim below the launch line.
    readInt(j, "shootDirection", t.shootDirection, 1, 180);
    readInt(j, "upperSpeed", t.upperSpeed, 1);
    readInt(j, "basicSpeed", t.basicSpeed, 1);
    readFactors(j, "powerValues", t.powerValues);
    readInt(j, "healValue", t.healValue, 0);
    return t;
}

DesignBalanceTable DesignBalanceTable::FromJson(const json& j) {
    DesignBalanceTable t;
    if (!j.is_object()) return t;
    readBool(j, "IsDrawScore", t.IsDrawScore);
    // No bounds are given, so any int is taken, negative ones included.
    readInt(j, "AD_StageNumber", t.AD_StageNumber);
    readInt(j, "AD_Percentage", t.AD_Percentage, 0, 100);
    readInts(j, "ReviewStageNumbers", t.ReviewStageNumbers);
    readInt(j, "ReplaceBallRuby", t.ReplaceBallRuby, 0);
    readInt(j, "RepeatStartMapFileNumber", t.RepeatStartMapFileNumber, 0);
    readInt(j, "RepeatEndMapFileNumber", t.RepeatEndMapFileNumber, 0);
    readInt(j, "RepeatValue", t.RepeatValue, 0);
    readInt(j, "RepeatMaxValue", t.RepeatMaxValue, 0);
    if (auto it = j.find("RewardSteps"); it != j.end() && it->is_array()) {
        size_t index = 0;
        for (const auto& row : *it) {
            // Counted before the checks, so the logged number is the row's position in the file,
            // starting at 1.
            ++index;
            std::optional<int> x, y, z;
            if (row.is_array() && row.size() == 3) x = intOf(row[0]), y = intOf(row[1]), z = intOf(row[2]);
            // Rows start at stage 1 or later, ascending; a step length of 0 means one long step.
            bool ok = x && y && z && *x >= 1 && *y >= 0 && *z >= 0 &&
                      (t.RewardSteps.empty() || *x > t.RewardSteps.back().x);
            // The order is checked against the last row kept, not the last row read: starts of 1,
            // 20, 10 and 30 keep 1, 20 and 30. An equal start is skipped too.
            if (!ok) {
                engine::Log::Error(
                    "DesignTables - RewardSteps row {0} is malformed or out of order and was skipped", index);
                continue;
            }
            t.RewardSteps.push_back({*x, *y, *z});
        }
    }
    return t;
}

ComplimentTable ComplimentTable::FromJson(const json& j) {
    ComplimentTable t;
    // contains must come first, because operator[] on a const json requires the key to exist.
    const json* arr = j.is_object() && j.contains("array") ? &j["array"] : nullptr;
    if (!arr || !arr->is_array()) return t;
    for (const auto& row : *arr) {
        auto number = row.is_object() ? row.find("number") : row.end();
        auto score = row.is_object() ? row.find("score") : row.end();
        std::optional<int> n, s;
        // For a row that is not an object, both iterators are only placeholders, so the type is
        // tested again before they are read.
        if (row.is_object() && number != row.end() && score != row.end())
            n = intOf(*number), s = intOf(*score);
        if (!n || !s || *n < 0 || *s < 0) {
            engine::Log::Error("DesignTables - a compliment row is malformed and was skipped");
            continue;
        }
        // Rows keep their file order; they are neither sorted nor checked for repeated numbers.
        t.array.push_back({*n, *s});
    }
    return t;
}
