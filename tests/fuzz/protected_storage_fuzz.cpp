// secure.dat under a known key: entries that open, entries that do not, and everything that is
// not the file the store writes.

#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ProtectedStorage.h"

BV_FUZZ_TARGET(protected_storage) {
    fuzz::QuietLog();
    const std::filesystem::path folder = fuzz::FreshDataFolder();
    // The seeds are sealed under this key (32 bytes of 'k').
    fuzz::WriteFile(folder / "secure.key", std::string(32, 'k'));
    std::filesystem::permissions(folder / "secure.key",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    fuzz::WriteFile(folder / "secure.dat", input);
    for (const char* key : {"QRV_TOKEN", "QRV_SIGNIN_ID", ""}) {
        ProtectedStorage::GetString(key);
        ProtectedStorage::HasKey(key);
    }
    FUZZ_CHECK(ProtectedStorage::SetString("QRV_TOKEN", "fuzz"));
    ProtectedStorage::Reload();
    FUZZ_CHECK(ProtectedStorage::GetString("QRV_TOKEN") == "fuzz");
    FUZZ_CHECK(!ProtectedStorage::WasUnreadable());
    fuzz::LeaveDataFolder();
}
