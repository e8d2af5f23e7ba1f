// prefs.json as the player's device may hold it: read, used, saved back and read again.

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/PlayerPrefs.h"

BV_FUZZ_TARGET(prefs) {
    fuzz::QuietLog();
    const std::filesystem::path folder = fuzz::FreshDataFolder();
    fuzz::WriteFile(folder / "prefs.json", input);
    for (const char* key : {"QRV_STAGE", "QRV_LANGUAGE", "QRV_USER_ID", "PLAY_TIME", "QRV_SOUND", ""}) {
        PlayerPrefs::GetInt(key);
        PlayerPrefs::GetFloat(key);
        PlayerPrefs::GetString(key);
        PlayerPrefs::HasKey(key);
    }
    const bool unreadable = PlayerPrefs::WasUnreadable();
    // Saving writes back every value that was read: the path where a deep tree once overflowed.
    PlayerPrefs::SetInt("QRV_SOUND", 0);
    FUZZ_CHECK(PlayerPrefs::Save());
    FUZZ_CHECK(!unreadable ||
               std::filesystem::exists(std::filesystem::symlink_status(folder / "prefs.json.corrupt")));
    PlayerPrefs::Reload();
    FUZZ_CHECK(!PlayerPrefs::WasUnreadable());
    FUZZ_CHECK(PlayerPrefs::GetInt("QRV_SOUND", 1) == 0);
    fuzz::LeaveDataFolder();
}
