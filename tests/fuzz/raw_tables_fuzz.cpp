// The raw data tables of the stages: line hit points, kind hit points, the map summary.

#include "fuzz/FuzzTarget.h"
#include "stage/data/DataManager.h"

BV_FUZZ_TARGET(raw_tables) {
    fuzz::QuietLog();
    const std::string text(input);
    if (std::optional<LineHp> lines = DataManager::ParseLineHp(text, 1))
        FUZZ_CHECK(lines->add_pList.size() == lines->add_fList.size());
    DataManager::ParseIdHp(text, 1);
    DataManager::ParseMapHad(text);
}
