#include "profile/UserData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "profile/Parse.h"

using Json = nlohmann::ordered_json;

namespace {
// Reads the fields of one parsed object; the first value of the wrong kind is reported.
struct Reader {
    const Json& object;
    std::string* problem;
    bool ok = true;

    const Json* find(const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    bool fail(const char* key, const char* what) {
        if (ok && problem) *problem = std::string("\"") + key + "\" " + what;
        ok = false;
        return false;
    }
    void field(const char* key, int64_t& out) {
        const Json* v = find(key);
        if (!v) return;
        std::string text;
        if (v->is_number_integer())
            text = v->dump();
        else if (v->is_string())
            text = v->get<std::string>();
        else {
            fail(key, "is not an integer");
            return;
        }
        if (auto parsed = Parse::TryLong(text))
            out = *parsed;
        else
            fail(key, "does not hold a 64-bit integer");
    }
    static bool int32Of(const Json& v, int32_t& out) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
            out = static_cast<int32_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    void field(const char* key, int32_t& out) {
        const Json* v = find(key);
        if (v && !int32Of(*v, out)) fail(key, "is not a 32-bit integer");
    }
    void field(const char* key, bool& out) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_boolean())
            out = v->get<bool>();
        else
            fail(key, "is not a boolean");
    }
    void field(const char* key, std::optional<std::string>& out) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_null())
            out.reset();
        else if (v->is_string())
            out = v->get<std::string>();
        else
            fail(key, "is not a string or null");
    }
    void field(const char* key, std::vector<int32_t>& out) {
        const Json* v = find(key);
        if (!v) return;
        if (!v->is_array()) {
            fail(key, "is not an array");
            return;
        }
        std::vector<int32_t> values;
        values.reserve(v->size());
        for (const Json& e : *v) {
            int32_t x = 0;
            if (!int32Of(e, x)) {
                fail(key, "holds something else than 32-bit integers");
                return;
            }
            values.push_back(x);
        }
        out = std::move(values);
    }
};

// Writes the fields into one object, in the order they are visited.
struct Writer {
    Json object = Json::object();
    template <class T>
    void field(const char* key, const T& value) {
        object[key] = value;
    }
    void field(const char* key, const std::optional<std::string>& value) {
        object[key] = value ? Json(*value) : Json(nullptr);
    }
};

// The record's keys, in the order the file keeps them; both the writer and the reader go through here.
template <class Data, class Visitor>
void visitFields(Data& d, Visitor& v) {
    v.field("SaveVersion", d.SaveVersion);
    v.field("SaveTimeStamp", d.SaveTimeStamp);
    v.field("UUID", d.UUID);
    v.field("LeaderboardVersion", d.LeaderboardVersion);
    v.field("LeaderboardWeeklyScore", d.LeaderboardWeeklyScore);
    v.field("OldReceiveable", d.OldReceiveable);
    v.field("Stage", d.Stage);
    v.field("BallType", d.BallType);
    v.field("TryCount", d.TryCount);
    v.field("GuideType", d.GuideType);
    v.field("Star", d.Star);
    v.field("Coin", d.Coin);
    v.field("ItemList", d.ItemList);
    v.field("BallList", d.BallList);
    v.field("BonusTimeStamp", d.BonusTimeStamp);
    v.field("Today", d.Today);
    v.field("ADCount", d.ADCount);
}
}  // namespace

namespace {
// A count read from the file that is below its least meaningful value is raised to it, with a
// log line naming the field; the rest of the record is kept.
template <class T>
void atLeast(const char* key, T& value, T least) {
    if (value >= least) return;
    engine::Log::Error("UserData - \"{0}\" is {1}, below {2}; {2} is used", key, value, least);
    value = least;
}

// Range checks of the values that arrive with the right type but cannot be meant: a stage below
// 1, a negative balance, stock or counter, star text that is not digits. (The ball list and the
// ball kind are checked against the catalogue where they are used.)
void keepInRange(UserData& d) {
    atLeast<int64_t>("SaveVersion", d.SaveVersion, 0);
    atLeast<int32_t>("Stage", d.Stage, 1);
    atLeast<int32_t>("TryCount", d.TryCount, 0);
    atLeast<int32_t>("Coin", d.Coin, 0);
    atLeast<int32_t>("ADCount", d.ADCount, 0);
    for (size_t i = 0; i < d.ItemList.size(); ++i)
        if (d.ItemList[i] < 0) {
            engine::Log::Error("UserData - \"ItemList\" entry {0} is {1}, below 0; 0 is used", i,
                               d.ItemList[i]);
            d.ItemList[i] = 0;
        }
    if (d.Star) {
        // One digit per stage, in order; a character that is not a digit counts as no stars, so
        // the stages after it keep their places.
        int replaced = 0;
        for (char& c : *d.Star)
            if (c < '0' || c > '9') {
                c = '0';
                ++replaced;
            }
        if (replaced > 0)
            engine::Log::Error(
                "UserData - \"Star\" holds {0} characters that are not digits; read as 0 stars", replaced);
    }
}
}  // namespace

std::string UserData::ToJson() const {
    Writer w;
    visitFields(*this, w);
    // Invalid UTF-8 (never written by the game, but a hand-edited file may carry it) is replaced
    // rather than failing the save.
    return w.object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserData> UserData::FromJson(std::string_view text, std::string* problem) {
    UserData data;
    if (Parse::Trim(text).empty()) return data;
    Json j;
    std::string why;
    if (!engine::JsonText::Parse(text, j, &why)) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (problem) *problem = "the text is not a JSON object";
        return std::nullopt;
    }
    Reader r{j, problem};
    visitFields(data, r);
    if (!r.ok) return std::nullopt;
    keepInRange(data);
    return data;
}
