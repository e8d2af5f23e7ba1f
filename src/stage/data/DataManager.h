#pragma once
// Run-long holder of the content looked up by number: stage maps and their hit-point tables,
// the map summary table, the weekly ranking reward bands and the ball catalogue. Created on
// first use, kept across scenes.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include <vector>
#include "app/SceneService.h"

#include "stage/balls/BallPackage.h"
#include "stage/data/RankingTable.h"
#include "stage/data/Stage.h"
#include "stage/data/StageRecords.h"

class DataManager : public SceneService<DataManager> {
  public:
    static constexpr const char* kObjectName = "DataManager";
    static constexpr const char* kMapHadAddress = "RawData/MapHadData.txt";
    static constexpr const char* kBallDataAddress = "Excels/BallData.csv";
    static constexpr const char* kRankingDataAddress = "Excels/RankingRewardData.csv";
    /// Largest map grid accepted (maps are 9 columns by a few dozen rows); a larger one is refused.
    static constexpr size_t kMaxMapColumns = 64;
    static constexpr size_t kMaxMapRows = 10000;

    /// Once per run: map summary table, then the ranking bands (when not loaded yet), then the
    /// ball catalogue.
    void init();
    bool isInit = false;

    /// Parses the map text of map `mapNumber`; false (logged) when it is missing or malformed.
    bool GetMap(int mapNumber, Stage& out);
    /// Parses a map text; false (logged, naming `source`) when malformed.
    static bool ParseMap(const std::string& text, Stage& out, const std::string& source);

    /// Cached; null when the file is missing (tried again on the next request).
    const LineHp* GetLineHp(int fileNumber);
    /// Kind factor of `id` in kind table `index` (1..10); 1 when absent.
    float GetBlockHp(int index, int id);
    std::optional<Had> GetHad(int mapNumber) const;
    /// The raw tables' texts parsed; bad lines are logged. A line-hit-point table with a bad line
    /// is refused whole (its rows would shift); the other two skip the line.
    static std::optional<LineHp> ParseLineHp(const std::string& text, int fileNumber);
    static std::unordered_map<int, float> ParseIdHp(const std::string& text, int index);
    static std::unordered_map<int, Had> ParseMapHad(const std::string& text);

    std::map<int, BallPackage> ballDataList;
    const BallPackage* GetBall(int id) const;
    /// Parses the ball catalogue text (strict: a bad row stops loading and is logged).
    static std::map<int, BallPackage> ParseBallTable(const std::string& text);

    /// Weekly ranking reward bands in file order.
    std::vector<RankingTable> rankingDataList;
    /// The first band, in file order, holding `rank`; null when none does (no reward).
    const RankingTable* GetRankingData(int rank) const;
    /// Parses the ranking reward text (strict: a bad row stops loading and is logged).
    static std::vector<RankingTable> ParseRankingTable(const std::string& text);

    int updatePercentValue = 100;

  private:
    void loadMapHad();
    void loadBallTable();
    void loadRankingTable();

    std::unordered_map<int, Had> mapHadList;
    std::unordered_map<int, LineHp> lineHpList;
    int idHpIndex = -1;
    std::unordered_map<int, float> idHpList;
};
