// A settings.json in the data folder, laid over the game's own defaults.

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Settings.h"

BV_FUZZ_TARGET(settings) {
    fuzz::QuietLog();
    const std::filesystem::path folder = fuzz::FreshDataFolder();
    fuzz::WriteFile(folder / "settings.json", input);
    for (const char* key :
         {"gameServerHost", "timeServerHost", "caFile", "economicArea", "randomSeed", "x"}) {
        Settings::GetString(key);
        Settings::GetInt(key);
        Settings::GetBool(key);
        Settings::GetFloat(key);
        Settings::Has(key);
    }
    fuzz::LeaveDataFolder();
}
