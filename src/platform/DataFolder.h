#pragma once
// The folder where the game keeps everything it writes: preferences, protected storage, save
// files, analytics. Chosen in this order: the folder set by SetPath (the --data-dir option, tests),
// $BRICKVOLLEY_DATA_DIR, $XDG_DATA_HOME/brickvolley, ~/.local/share/brickvolley. It is created
// (mode 0700, parents too) the first time Path() is asked for after a change; then the temporary
// files that interrupted writes left in it (AtomicFile) are removed.

#include <filesystem>
#include <string>
#include <string_view>

class DataFolder {
  public:
    /// The absolute data folder, created if missing. Empty when it cannot be created (one log line
    /// per choice); callers then fail their writes and read nothing.
    static std::filesystem::path Path();
    /// Overrides the folder for the rest of the run; an empty path returns to the environment and
    /// the default. Services that cache files (PlayerPrefs, ProtectedStorage, Settings) keep the
    /// folder and what they read from it until their Reload().
    static void SetPath(const std::filesystem::path& folder);

    /// `name` made safe as one file name: never empty, no '/', '\\', NUL or control characters,
    /// no leading dot, at most 200 bytes. Letters, digits, '-', '_' and inner dots stay as they are
    /// ("MAIN", "g123456"); every other byte becomes "%XX" (so '%' itself is escaped), the empty
    /// name becomes "%", and a name whose escaped form is too long keeps a prefix plus '~' and the
    /// SHA-256 of the whole name. Distinct names therefore give distinct file names.
    /// (Case is kept, so on a case-insensitive file system "a" and "A" would meet.)
    static std::string SafeFileName(std::string_view name);
    /// Path() / (SafeFileName(name) + extension), e.g. FileFor(accountId, ".json"). `extension` is
    /// the caller's own literal and is not checked.
    static std::filesystem::path FileFor(std::string_view name, std::string_view extension = {});
};
