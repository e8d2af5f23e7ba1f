/*
 * Loads numeric tables from text assets and answers lookups by number. Each table takes the same
 * path: loadText fetches the text, a static parser turns it into records without touching the
 * instance, and a getter searches or returns the result. GetHad, GetBall and GetRankingData only
 * search lists that init fills, while GetMap, GetLineHp and GetBlockHp load on demand. The parsers
 * differ in how they treat a bad row, according to whether the rows after it still make sense
 * without it.
 */
#include "stage/data/DataManager.h"

#include <algorithm>

#include "app/AddressableManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "profile/Parse.h"
#include "profile/TextTable.h"

namespace {
// Returns a copy of the text, which the caller must keep alive while parsing, because the split
// lines and fields are views into it. An asset with no text gives an empty string, not nullopt, so
// the parsers must cope with empty input.
std::optional<std::string> loadText(const std::string& address) {
    AddressableManager* am = AddressableManager::Instance();
    auto asset = am ? am->GetObject<engine::TextAsset>(address) : nullptr;
    if (!asset) return std::nullopt;
    return asset->text;
}

// Removes every '.' of a map cell before it is read.
std::string withoutDots(std::string_view s) {
    // Lets the cell that carries a section's closing dot read as a number: "12." becomes "12". It
    // is meant for whole numbers only, since "1.5" would become "15".
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '.') out += c;
    return out;
}
}  // namespace

void DataManager::init() {
    if (isInit) return;
    loadMapHad();
    // The list is public and may have been filled before init runs; bands already there are kept.
    if (rankingDataList.empty()) loadRankingTable();
    loadBallTable();
    isInit = true;
}

// ---- maps ---------------------------------------------------------------------------------

bool DataManager::GetMap(int mapNumber, Stage& out) {
    AddressableManager* am = AddressableManager::Instance();
    std::string key = am ? am->GetMapKey(mapNumber) : std::string();
    if (key.empty()) {
        engine::Log::Error("DataManager - no map for number {0}", mapNumber);
        return false;
    }
    // Maps are not cached, so each call loads and parses the text again. The key is passed on as
    // the source, which lets the log lines name the map.
    auto text = loadText(key);
    if (!text) return false;
    return ParseMap(*text, out, key);
}

bool DataManager::ParseMap(const std::string& text, Stage& out, const std::string& source) {
    std::vector<std::string_view> lines = TextTable::Split(text, "\n", true);
    if (lines.empty()) {
        engine::Log::Error("DataManager - map {0} is empty", source);
        return false;
    }

    // Header: field 0 unread, then line, ball, baseHp, add, add_p, lineHp, idHp (ends with ".").
    std::vector<std::string_view> header = TextTable::Split(Parse::Trim(lines[0]), ",", true);
    if (header.size() < 8) {
        engine::Log::Error("DataManager - map {0} has a header of {1} fields, 8 needed", source,
                           header.size());
        return false;
    }
    std::string last(header[7]);
    last.erase(std::remove(last.begin(), last.end(), '.'), last.end());
    auto line = Parse::TryInt(header[1]), ball = Parse::TryInt(header[2]), baseHp = Parse::TryInt(header[3]),
         add = Parse::TryInt(header[4]), lineHp = Parse::TryInt(header[6]), idHp = Parse::TryInt(last);
    auto addP = Parse::TryFloat(header[5]);
    if (!line || !ball || !baseHp || !add || !addP || !lineHp || !idHp) {
        engine::Log::Error("DataManager - map {0} has an unreadable header: {1}", source,
                           std::string(lines[0]));
        return false;
    }

    // Two sections (blocks, then hit points), each closed by a line containing '.'.
    std::vector<std::string> sections[2];
    // Counts the sections closed so far. The closing line is stored before its dot is tested,
    // because it is also a data row. After the second closing line the loop ends, so any text
    // below it is ignored. A text that ends without a dot simply ends its section there, and a
    // missing hit-point section leaves every hp at its default.
    int current = 0;
    for (size_t i = 1; i < lines.size() && current < 2; ++i) {
        std::string_view l = Parse::Trim(lines[i]);
        if (l.empty()) continue;
        sections[current].emplace_back(l);
        if (l.find('.') != std::string_view::npos) ++current;
    }
    if (sections[0].empty()) {
        engine::Log::Error("DataManager - map {0} has no block rows", source);
        return false;
    }

    auto cellsOf = [](const std::string& row) { return TextTable::Split(row, ",", true); };
    const size_t rowCount = sections[0].size();
    // The bottom block row sets the width of the whole grid. Cells beyond it in other rows are
    // dropped, and rows that are shorter leave their remaining cells at the Data defaults.
    const size_t columnCount = cellsOf(sections[0].back()).size();
    if (columnCount == 0) {
        engine::Log::Error("DataManager - map {0} has an empty bottom row", source);
        return false;
    }
    // The grid is columns x rows cells however few the text holds: bound it before allocating.
    if (columnCount > kMaxMapColumns || rowCount > kMaxMapRows) {
        engine::Log::Error("DataManager - map {0} is {1} x {2} cells, above the {3} x {4} a map may have",
                           source, columnCount, rowCount, kMaxMapColumns, kMaxMapRows);
        return false;
    }
    const int rows = static_cast<int>(rowCount);
    const int columns = static_cast<int>(columnCount);

    // Filled as a local and moved to out at the very end, so a map that is refused leaves the
    // caller's stage untouched.
    Stage stage;
    stage.line = *line;
    stage.ball = *ball;
    if (stage.ball < 1) {
        // A volley of no balls never comes back, so the turn would never end.
        engine::Log::Error("DataManager - map {0} starts with {1} balls; 1 is used", source, stage.ball);
        stage.ball = 1;
    }
    stage.baseHp = *baseHp;
    stage.add = *add;
    stage.add_p = *addP;
    stage.lineHp = *lineHp;
    stage.idHp = *idHp;
    // Indexed by column first, then by row.
    stage.mapData.assign(static_cast<size_t>(columns), std::vector<Data>(static_cast<size_t>(rows)));

    int badCells = 0, extraRows = 0;
    for (int section = 0; section < 2; ++section) {
        const auto& rowsText = sections[section];
        const int n = static_cast<int>(rowsText.size());
        for (int i = 0; i < n; ++i) {
            // The first line is the top row and the last line row 0, in both sections; a hit-point
            // section taller than the block section has rows above the grid, which set nothing.
            int row = n - 1 - i;
            if (row >= rows) {
                ++extraRows;
                continue;
            }
            auto cells = cellsOf(rowsText[static_cast<size_t>(i)]);
            for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
                auto value = Parse::TryInt(withoutDots(cells[static_cast<size_t>(c)]));
                // Bad cells are counted and logged once for the whole map. Only the value of this
                // section is skipped; the other section can still set its half of the cell.
                if (!value) {
                    ++badCells;
                    continue;
                }
                Data* d = stage.cell(c, row);
                if (section == 0)
                    d->id = *value;
                else
                    d->hp = *value;
            }
        }
    }
    if (badCells > 0)
        engine::Log::Error("DataManager - map {0} has {1} unreadable cells, left empty", source, badCells);
    if (extraRows > 0)
        engine::Log::Error("DataManager - map {0} has {1} hit-point rows above its block rows; ignored",
                           source, extraRows);
    out = std::move(stage);
    return true;
}

// ---- hit-point tables ---------------------------------------------------------------------

std::optional<LineHp> DataManager::ParseLineHp(const std::string& text, int fileNumber) {
    // Each line holds a factor and an addend, and a row is known only by its position, so both
    // lists must grow together. The lines "1.5,10" and "2,0" give row 0 the factor 2 and addend 0,
    // and row 1 the factor 1.5 and addend 10.
    std::vector<std::string_view> lines = TextTable::Lines(text);
    LineHp table;
    // The last line is row 0.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        auto fields = TextTable::Split(*it, ",", false);
        auto factor = fields.size() >= 2 ? Parse::TryFloat(fields[0]) : std::nullopt;
        auto addend = fields.size() >= 2 ? Parse::TryInt(fields[1]) : std::nullopt;
        if (!factor || !addend) {
            engine::Log::Error("DataManager - line-hit-point table {0} has a bad line: {1}", fileNumber,
                               std::string(*it));
            return std::nullopt;
        }
        table.add_pList.push_back(*factor);
        table.add_fList.push_back(*addend);
    }
    return table;
}

const LineHp* DataManager::GetLineHp(int fileNumber) {
    if (auto it = lineHpList.find(fileNumber); it != lineHpList.end()) return &it->second;
    auto text = loadText(engine::Format("RawData/LineHpData/LineHpData_{0}.txt", fileNumber));
    if (!text) return nullptr;
    std::optional<LineHp> table = ParseLineHp(*text, fileNumber);
    if (!table) return nullptr;
    // The returned pointer stays valid as more tables are added, since unordered_map does not move
    // its elements when it grows. A table that fails to parse is not stored, so the next request
    // loads it again.
    return &lineHpList.emplace(fileNumber, std::move(*table)).first->second;
}

std::unordered_map<int, float> DataManager::ParseIdHp(const std::string& text, int index) {
    std::unordered_map<int, float> out;
    for (std::string_view l : TextTable::Lines(text)) {
        auto fields = TextTable::Split(l, ",", true);
        auto kind = fields.size() >= 2 ? Parse::TryInt(fields[0]) : std::nullopt;
        auto factor = fields.size() >= 2 ? Parse::TryFloat(fields[1]) : std::nullopt;
        if (!kind || !factor) {
            engine::Log::Error("DataManager - kind-hit-point table {0} has a bad line: {1}", index,
                               std::string(l));
            continue;
        }
        // A repeated kind overwrites the earlier factor, so the last row wins, unlike the map
        // summary and the ball table, where the first row is kept.
        out[*kind] = *factor;
    }
    return out;
}

float DataManager::GetBlockHp(int index, int id) {
    // An index outside the range returns before the cache is touched, so the table held now stays
    // loaded.
    if (index < 1 || index > 10) return 1.f;
    // Only one kind table is held at a time, and asking for another index replaces it. The index
    // is recorded before loading, so a missing file is not requested again for every block: all
    // ids give 1 until a different index is asked for. Callers that alternate between two indexes
    // parse a file on each switch.
    if (idHpIndex != index) {
        idHpList.clear();
        idHpIndex = index;
        if (auto text = loadText(engine::Format("RawData/IDHpData/IDHpData_{0}.txt", index)))
            idHpList = ParseIdHp(*text, index);
    }
    auto it = idHpList.find(id);
    return it == idHpList.end() ? 1.f : it->second;
}

std::unordered_map<int, Had> DataManager::ParseMapHad(const std::string& text) {
    std::unordered_map<int, Had> out;
    for (std::string_view l : TextTable::Lines(text)) {
        auto fields = TextTable::Split(l, ",", true);
        auto number = fields.size() >= 3 ? Parse::TryInt(fields[0]) : std::nullopt;
        auto ball = fields.size() >= 3 ? Parse::TryInt(fields[1]) : std::nullopt;
        auto lineHp = fields.size() >= 3 ? Parse::TryInt(fields[2]) : std::nullopt;
        if (!number || !ball || !lineHp) {
            engine::Log::Error("DataManager - map summary line is malformed: {0}", std::string(l));
            continue;
        }
        // emplace does not replace an existing entry, and its false result reveals the duplicate.
        if (!out.emplace(*number, Had{*ball, *lineHp}).second)
            engine::Log::Error("DataManager - map summary repeats map {0}; first row kept", *number);
    }
    return out;
}

void DataManager::loadMapHad() {
    // Cleared before loading, so a missing file leaves an empty table rather than old rows.
    mapHadList.clear();
    if (auto text = loadText(kMapHadAddress)) mapHadList = ParseMapHad(*text);
}

std::optional<Had> DataManager::GetHad(int mapNumber) const {
    auto it = mapHadList.find(mapNumber);
    if (it == mapHadList.end()) return std::nullopt;
    return it->second;
}

// ---- ball catalogue -------------------------------------------------------------------------

std::map<int, BallPackage> DataManager::ParseBallTable(const std::string& text) {
    std::map<int, BallPackage> out;
    std::vector<std::string_view> lines = TextTable::Lines(text);
    for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is the header
        auto f = TextTable::Split(lines[i], ",", true);
        // Seven fields are required and the eighth is optional. Stopping here keeps the balls read
        // so far.
        if (f.size() < 7) {
            engine::Log::Error("DataManager - ball table line {0} has {1} fields; loading stopped", i,
                               f.size());
            break;
        }
        auto id = Parse::TryInt(f[0]);
        auto radius = Parse::TryFloat(f[1]);
        auto pixel = Parse::TryInt(f[3]);
        auto cost = Parse::TryInt(f[4]);
        auto active = Parse::TryInt(f[5]);
        auto angle = Parse::TryInt(f[6]);
        // A missing eighth field means -1, but one that is present and unreadable gives nullopt
        // and stops the loading below. So a row of seven fields is complete, while one of eight
        // must be readable to its end.
        std::optional<int> reward = f.size() >= 8 ? Parse::TryInt(f[7]) : std::optional<int>(-1);
        if (!id || !radius || !pixel || !cost || !active || !angle || !reward) {
            engine::Log::Error("DataManager - ball table line {0} is malformed; loading stopped", i);
            break;
        }
        // A negative cost (not for sale), angle (mirrored sprite) or reward type (-1, none) means
        // something; a ball without size does not.
        const char* outOfRange = *radius <= 0.f ? "radius" : *pixel <= 0 ? "pixel" : nullptr;
        // An out-of-range size drops only this ball, while an unreadable field ends the loading.
        // The row is dropped before its id is taken, so a later row with the same id can still be
        // used.
        if (outOfRange) {
            engine::Log::Error("DataManager - ball table line {0}: {1} is not above 0; the ball is left out",
                               i, outOfRange);
            continue;
        }
        // The values are positional and must follow the order BallPackage expects, which is the
        // column order of the table. Any non-zero active value counts as true.
        BallPackage b{*id,    *radius, std::string(Parse::Trim(f[2])), *pixel, *cost, *active != 0,
                      *angle, *reward};
        if (!out.emplace(b.id, b).second)
            engine::Log::Error("DataManager - ball id {0} repeats; first row kept", b.id);
    }
    return out;
}

void DataManager::loadBallTable() {
    auto text = loadText(kBallDataAddress);
    // A missing asset leaves the present list as it was.
    if (!text) return;
    ballDataList = ParseBallTable(*text);
}

const BallPackage* DataManager::GetBall(int id) const {
    auto it = ballDataList.find(id);
    // The pointer refers into ballDataList and is good only until that entry is removed or the
    // list is replaced.
    return it == ballDataList.end() ? nullptr : &it->second;
}

// ---- ranking rewards ------------------------------------------------------------------------

std::vector<RankingTable> DataManager::ParseRankingTable(const std::string& text) {
    // index, higher, lower, then three (type, amount) grants; type -1 grants nothing.
    constexpr size_t kFields = 9;
    std::vector<RankingTable> out;
    std::vector<std::string_view> lines = TextTable::Lines(text);
    for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is the header
        auto f = TextTable::Split(lines[i], ",", true);
        // Indexed like the fields, so v[1] is the best rank and v[2] the worst. v[0] stays empty
        // because the index column is never read.
        std::optional<int> v[kFields];
        bool ok = f.size() >= kFields;
        // A short line starts with ok false, so no field is read past its end. The first
        // unreadable field ends the loop, and past the check below v[1] to v[8] all hold values.
        for (size_t k = 1; ok && k < kFields; ++k) ok = (v[k] = Parse::TryInt(f[k])).has_value();
        if (!ok) {
            engine::Log::Error("DataManager - ranking reward line {0} is malformed; loading stopped", i);
            break;
        }
        // Ranks count from 1 and a band runs from its best rank down to its worst; a grant that is
        // not "none" (-1) gives an amount of 0 or more.
        bool amountsOk = true;
        // Types sit at 3, 5 and 7, each followed by its amount. A row "1,1,10,0,500,-1,0,-1,0"
        // covers ranks 1 to 10 and grants 500 of type 0; the two grants of type -1 pass whatever
        // their amounts are.
        for (size_t k = 3; k + 1 < kFields; k += 2) amountsOk = amountsOk && (*v[k] == -1 || *v[k + 1] >= 0);
        if (*v[1] < 1 || *v[2] < *v[1] || !amountsOk) {
            engine::Log::Error(
                "DataManager - ranking reward line {0}: {1} out of range; the band is left out", i,
                *v[1] < 1       ? "Higher"
                : *v[2] < *v[1] ? "Lower"
                                : "an amount");
            // The line was readable, so only this band is lost and reading goes on. Ranks covered
            // by no other band then get null from GetRankingData.
            continue;
        }
        RankingTable row;
        row.Higher = *v[1];
        row.Lower = *v[2];
        // The pairs are regrouped here, with the three types first and then the three amounts, in
        // matching order.
        row.Reward_ = Reward({*v[3], *v[5], *v[7]}, {*v[4], *v[6], *v[8]}, true);
        out.push_back(std::move(row));
    }
    return out;
}

void DataManager::loadRankingTable() {
    auto text = loadText(kRankingDataAddress);
    if (!text) return;
    rankingDataList = ParseRankingTable(*text);
}

const RankingTable* DataManager::GetRankingData(int rank) const {
    // Bands are not checked for overlap when parsed, so file order decides which one a shared rank
    // gets.
    for (const RankingTable& row : rankingDataList)
        if (row.Contains(rank)) return &row;
    return nullptr;
}
