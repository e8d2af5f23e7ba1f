/*
 * Stores stage snapshots as JSON and reads them back with checks on types and ranges. Write puts
 * the stage-wide values and the current turn at the root; the previous turn, in the same layout,
 * and the counters get keys of their own when present. Read sends the values through one Reader,
 * whose first problem turns the later reads into harmless defaults, so it must be checked before a
 * list is indexed and again at the end. Read therefore hands out either a whole snapshot or an
 * empty one.
 */
#include "stage/items/StageResume.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/JsonFile.h"

using nlohmann::json;

namespace {
// Read accepts this number only, so raising it turns existing files Bad. A new optional key,
// handled like "previous", can do without a new number.
constexpr int kVersion = 1;
/// Cells beyond these cannot belong to any map of the game.
constexpr int kMaxColumn = 64;
constexpr int kMinRow = -64;
constexpr int kMaxRow = 100000;

/// Reads with checks; the first failure is kept in `problem` and every later read is skipped.
struct Reader {
    std::string problem;

    // A value that is not an object is treated like one without the key, so a list where an object
    // belongs is reported as a missing key. The pointer leads into the caller's JSON and lives no
    // longer than that.
    const json* field(const json& object, const char* key) {
        if (!problem.empty()) return nullptr;
        auto it = object.is_object() ? object.find(key) : object.end();
        if (it == object.end()) {
            problem = std::string("\"") + key + "\" is missing";
            return nullptr;
        }
        return &*it;
    }
    // Both bounds are inclusive. The 0 returned on failure is only a filler and may lie outside
    // them, so look at `problem` before relying on the result.
    int integer(const json& object, const char* key, int lo = INT_MIN, int hi = INT_MAX) {
        const json* v = field(object, key);
        if (!v) return 0;
        std::optional<int> i = JsonFile::IntOf(*v);
        if (!i || *i < lo || *i > hi) {
            problem = std::string("\"") + key + "\" is not a whole number in range";
            return 0;
        }
        return *i;
    }
    bool boolean(const json& object, const char* key) {
        const json* v = field(object, key);
        if (!v) return false;
        if (!v->is_boolean()) {
            problem = std::string("\"") + key + "\" is not true or false";
            return false;
        }
        return v->get<bool>();
    }
    float real(const json& value, const char* what) {
        if (!problem.empty()) return 0.f;
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            std::fabs(value.get<double>()) > 1e4) {
            problem = std::string(what) + " is not a number in range";
            return 0.f;
        }
        return value.get<float>();
    }
    // The fallback list is static because a reference is returned; a local one would dangle. A
    // loop over a failed list simply runs zero times, but indexing needs a check of `problem`
    // first, even when an exact size was asked for.
    const json& array(const json& object, const char* key, size_t exactSize = SIZE_MAX) {
        static const json empty = json::array();
        const json* v = field(object, key);
        if (!v) return empty;
        if (!v->is_array() || (exactSize != SIZE_MAX && v->size() != exactSize)) {
            problem = std::string("\"") + key + "\" is not a list of the right length";
            return empty;
        }
        return *v;
    }
    // The counterpart of integer() for list elements, which have no key; `what` names the value in
    // the message.
    int element(const json& value, const char* what, int lo = INT_MIN, int hi = INT_MAX) {
        if (!problem.empty()) return 0;
        std::optional<int> i = JsonFile::IntOf(value);
        if (!i || *i < lo || *i > hi) {
            problem = std::string(what) + " is not a whole number in range";
            return 0;
        }
        return *i;
    }
};

json cell(Point p) {
    return json::array({p.x, p.y});
}

/// The launcher, turn, score and blocks of one turn's start, into `out` beside what it holds.
void writeTurn(json& out, const StageResume::Turn& t) {
    json blocks = json::array();
    for (const StageResume::Block& b : t.blocks) {
        json buffs = json::array();
        // Each buff becomes a pair of turns and type. The type is stored as its enum number, so
        // renumbering BuffType would change the meaning of files already written.
        for (const Buff& buff : b.state.buffArray) buffs.push_back({buff.time, static_cast<int>(buff.type)});
        blocks.push_back({{"index", b.index},
                          {"id", b.id},
                          {"origin", cell(b.origin)},
                          {"cell", cell(b.state.position)},
                          {"hp", b.state.hp},
                          {"lock", b.state.isLock},
                          {"value", b.state.individualValue},
                          {"buffs", std::move(buffs)},
                          {"extra", b.state.extra}});
    }
    out["turn"] = t.turn.turn;
    out["score"] = t.turn.score;
    out["launch"] = {t.turn.lunchPosition.x, t.turn.lunchPosition.y};
    out["addBallCount"] = t.turn.addBallCount;
    out["multipBallCoint"] = t.turn.multipBallCoint;
    out["useBallItem"] = t.turn.useBallItem;
    out["blocks"] = std::move(blocks);
}

/// Reads what writeTurn wrote; blocks are places in a registry of `blockCount`.
StageResume::Turn readTurn(Reader& r, const json& in, int blockCount) {
    StageResume::Turn t;
    t.turn.turn = r.integer(in, "turn", 1);
    t.turn.score = r.integer(in, "score", 0);
    const json& launch = r.array(in, "launch", 2);
    // After a failed read `launch` is the empty list, and indexing it would be out of bounds.
    if (r.problem.empty())
        t.turn.lunchPosition = {r.real(launch[0], "launch x"), r.real(launch[1], "launch y")};
    t.turn.addBallCount = r.integer(in, "addBallCount", 0);
    t.turn.multipBallCoint = r.integer(in, "multipBallCoint", 0);
    t.turn.useBallItem = r.boolean(in, "useBallItem");
    for (const json& b : r.array(in, "blocks")) {
        StageResume::Block block;
        // With a blockCount of 3 the places 0 to 2 pass. With 0 the upper bound is -1, so a turn
        // that lists a block is refused.
        block.index = r.integer(b, "index", 0, blockCount - 1);
        block.id = r.integer(b, "id", 0);
        const json& origin = r.array(b, "origin", 2);
        const json& at = r.array(b, "cell", 2);
        if (r.problem.empty()) {
            block.origin = {r.element(origin[0], "a column", 0, kMaxColumn),
                            r.element(origin[1], "a row", kMinRow, kMaxRow)};
            block.state.position = {r.element(at[0], "a column", 0, kMaxColumn),
                                    r.element(at[1], "a row", kMinRow, kMaxRow)};
        }
        block.state.hp = r.integer(b, "hp", 0);
        block.state.isLock = r.boolean(b, "lock");
        block.state.individualValue = r.integer(b, "value");
        for (const json& buff : r.array(b, "buffs")) {
            // Checked by hand, since a buff is a list inside a list and array() looks up by key.
            // The indexing below relies on the size of 2.
            if (r.problem.empty() && (!buff.is_array() || buff.size() != 2))
                r.problem = "a buff is not [turns, type]";
            if (!r.problem.empty()) break;
            int time = r.element(buff[0], "a buff's turns", 0);
            // The highest number accepted is POISON's; a type with a higher number would be
            // refused on reading until this bound is raised.
            int type = r.element(buff[1], "a buff's type", 0, static_cast<int>(BuffType::POISON));
            block.state.buffArray.push_back({time, static_cast<BuffType>(type)});
        }
        for (const json& v : r.array(b, "extra")) block.state.extra.push_back(r.element(v, "a kind's value"));
        // Leaves before the block is stored, so a block with filler values never enters the list.
        if (!r.problem.empty()) break;
        t.blocks.push_back(std::move(block));
    }
    return t;
}

/// The analytics counters by their names on disk.
struct CounterField {
    // This is the key in the file itself, so renaming one makes files that hold the old name fail
    // as missing it.
    const char* key;
    int StageResume::Counters::*value;
};
// Write and Read both walk this table, so a counter added here is saved and loaded without further
// code. Read requires each listed key once "counters" is present, so files holding a shorter set
// would then be refused.
constexpr CounterField kCounters[] = {
    {"itemAddCount", &StageResume::Counters::itemAddCount},
    {"itemBackCount", &StageResume::Counters::itemBackCount},
    {"itemLineCount", &StageResume::Counters::itemLineCount},
    {"itemRocketCount", &StageResume::Counters::itemRocketCount},
    {"firstball", &StageResume::Counters::firstball},
    {"shootingCount", &StageResume::Counters::shootingCount},
    {"startPlaytime", &StageResume::Counters::startPlaytime},
};
}  // namespace

std::filesystem::path StageResume::File(const std::string& account) {
    std::filesystem::path folder = DataFolder::Path();
    if (folder.empty()) return {};
    // The account name goes through SafeFileName because it need not be a valid file name as it
    // stands.
    return folder / "Resume" / (DataFolder::SafeFileName(account.empty() ? "MAIN" : account) + ".json");
}

bool StageResume::Write(const std::filesystem::path& file, const Snapshot& s) {
    if (file.empty()) return false;
    std::error_code ec;
    // The error code keeps this from throwing. It is not examined; the result of the save below
    // decides what the caller hears.
    std::filesystem::create_directories(file.parent_path(), ec);
    json root = {{"version", kVersion},
                 {"stage", s.stage},
                 {"tryCount", s.tryCount},
                 {"blockCount", s.blockCount},
                 {"continueCount", s.continueCount},
                 {"totalBreakCount", s.totalBreakCount},
                 {"scored", s.scored}};
    writeTurn(root, s.current);
    // Indexing creates the key, and writeTurn then fills it as an object. Without a previous turn
    // the key stays absent, which is how Read knows there is none.
    if (s.previous) writeTurn(root["previous"], *s.previous);
    if (s.counters) {
        json& counters = root["counters"] = json::object();
        for (const CounterField& c : kCounters) counters[c.key] = (*s.counters).*c.value;
    }
    if (JsonFile::Save(file, root, 0600)) return true;
    engine::Log::Error("StageResume - the snapshot of stage {0} could not be written", s.stage);
    return false;
}

StageResume::Loaded StageResume::Read(const std::filesystem::path& file) {
    Loaded out;
    if (file.empty()) return out;
    JsonFile::Loaded loaded = JsonFile::Load(file);
    if (loaded.status == JsonFile::Status::Missing) return out;
    // From here on a file exists, so the status stays Bad through the early returns; only the end
    // of the function sets it to Ok.
    out.status = Status::Bad;
    if (loaded.status == JsonFile::Status::Bad) {
        out.problem = loaded.problem;
        return out;
    }
    const json& root = loaded.object;
    Reader r;
    // A missing or malformed version makes integer() return 0, which also differs from kVersion.
    // The second test keeps its more exact message from being overwritten.
    if (r.integer(root, "version") != kVersion && r.problem.empty()) r.problem = "unknown version";
    Snapshot& s = out.snapshot;
    s.stage = r.integer(root, "stage", 1);
    s.tryCount = r.integer(root, "tryCount", 0);
    // Must be read before the turns and the scored check, which use it as the limit for block
    // places.
    s.blockCount = r.integer(root, "blockCount", 0);
    s.continueCount = r.integer(root, "continueCount", 0);
    s.totalBreakCount = r.integer(root, "totalBreakCount", 0);
    for (const json& v : r.array(root, "scored")) s.scored.push_back(r.element(v, "a scored block", 0));
    s.current = readTurn(r, root, s.blockCount);
    // Files written before the turn before and the counters were kept still resume.
    if (root.contains("previous")) {
        s.previous = readTurn(r, root.at("previous"), s.blockCount);
        // Compared only when the reads succeeded, so filler zeros do not replace the first
        // message. With the current turn at 5, a previous 4 passes and 5 is refused; with the
        // current turn at 1 nothing passes, as turns start at 1.
        if (r.problem.empty() && s.previous->turn.turn >= s.current.turn.turn)
            r.problem = "the turn before is not before the current one";
    }
    if (root.contains("counters")) {
        s.counters = Counters{};
        for (const CounterField& c : kCounters)
            (*s.counters).*c.value = r.integer(root.at("counters"), c.key, 0);
    }
    // Reading the list checked only the lower bound. With a blockCount of 10 the places 0 to 9
    // pass and 10 is refused; duplicates are not looked for.
    for (int index : s.scored)
        if (r.problem.empty() && index >= s.blockCount) r.problem = "a scored block is not in the field";
    if (!r.problem.empty()) {
        out.problem = r.problem;
        // Empties the partly filled snapshot, so a caller that overlooks the status does not get
        // half a stage.
        out.snapshot = {};
        return out;
    }
    out.status = Status::Ok;
    return out;
}

void StageResume::Remove(const std::filesystem::path& file) {
    if (file.empty()) return;
    std::error_code ec;
    // This overload reports through the error code instead of throwing, and the outcome is
    // ignored, so a file that is already gone does no harm.
    std::filesystem::remove(file, ec);
}

void StageResume::Discard(const std::filesystem::path& file, const std::string& problem) {
    engine::Log::Error("StageResume - the saved stage cannot be used ({0}); the stage starts fresh", problem);
    // Deleting is the fallback when the file cannot be moved; left in place, it would be found and
    // refused again at the next start.
    if (!AtomicFile::MoveAside(file)) Remove(file);
}
