// The weekly ranking reward CSV.

#include "fuzz/FuzzTarget.h"
#include "stage/data/DataManager.h"

BV_FUZZ_TARGET(ranking_table) {
    fuzz::QuietLog();
    // Higher holds the smaller number: a band of 1 to 1 passes, 3 to 2 aborts.
    for (const RankingTable& band : DataManager::ParseRankingTable(std::string(input)))
        FUZZ_CHECK(band.Higher >= 1 && band.Lower >= band.Higher);
}
