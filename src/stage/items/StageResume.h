#pragma once
// A stage survives the game being closed: the snapshot taken at the start of every turn (the one
// undo uses) is also kept in the data folder, one file per account, "Resume/<account>.json"
// ("MAIN" for a guest). Starting again rebuilds the stage from its map and puts it back to the
// start of that turn, never later, so quitting mid-volley neither gains nor loses anything. A
// finished or abandoned stage removes the file.
//
// On disk a block is named by its place in the field's registry (the map builds the same blocks
// in the same order every time), checked against its kind and the cell it was built on. The file
// is written atomically; one that cannot be read or does not fit the stage is logged, moved aside
// and the stage starts fresh.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stage/items/Backup.h"

class StageResume {
  public:
    /// A block record as kept on disk.
    struct Block {
        int index = 0;  // place in the field's registry
        int id = 0;     // its kind
        Point origin;   // the cell the map built it on
        Backup::Block state;
    };
    struct Snapshot {
        int stage = 0;
        /// The try count the map was built with (it decides, for one, whether a ruby block appears).
        int tryCount = 0;
        /// Blocks the map built; a map that now builds another number does not fit.
        int blockCount = 0;
        int continueCount = 0;
        int totalBreakCount = 0;
        /// Registry places of the blocks already scored (each block scores once per stage).
        std::vector<int> scored;
        /// Launcher, turn and score; its block list is empty (the blocks are in `blocks`).
        Backup turn;
        std::vector<Block> blocks;
    };
    enum class Status { Missing, Ok, Bad };
    struct Loaded {
        Status status = Status::Missing;
        Snapshot snapshot;
        std::string problem;  // why it is Bad
    };

    /// The file of account `account` (empty: the guest); empty when there is no data folder.
    static std::filesystem::path File(const std::string& account);
    /// Writes atomically; false (logged) when the write failed.
    static bool Write(const std::filesystem::path& file, const Snapshot& snapshot);
    /// Reads and checks the file (types and ranges; not yet against the stage).
    static Loaded Read(const std::filesystem::path& file);
    /// Removes the file (nothing when there is none).
    static void Remove(const std::filesystem::path& file);
    /// Logs `problem` and moves the file aside, so the stage starts fresh and the file is kept
    /// for inspection.
    static void Discard(const std::filesystem::path& file, const std::string& problem);
};
