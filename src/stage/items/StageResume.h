#pragma once
// A stage survives the game being closed: the snapshots taken at the start of every turn (the
// current one and the one before, which undo uses) are also kept in the data folder, one file per account,
// "Resume/<account>.json"
// ("MAIN" for a guest). Starting again rebuilds the stage from its map and puts it back to the
// start of that turn, never later, so quitting mid-volley neither gains nor loses anything. A
// finished or abandoned stage removes the file. The stage's analytics counters go with them.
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
    /// One turn's start: launcher, turn and score (the block list of `turn` stays empty; the
    /// blocks are in `blocks`).
    struct Turn {
        Backup turn;
        std::vector<Block> blocks;
    };
    /// The stage's analytics counters, so a resumed stage reports its whole play.
    struct Counters {
        int itemAddCount = 0;
        int itemBackCount = 0;
        int itemLineCount = 0;
        int itemRocketCount = 0;
        int firstball = 0;
        int shootingCount = 0;
        /// The play clock when the stage was opened.
        int startPlaytime = 0;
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
        /// The start of the turn being played.
        Turn current;
        /// The start of the turn before, which undo goes back to; none in the first turn, after an
        /// undo and after a continue. Files written before it was kept have none.
        std::optional<Turn> previous;
        /// None in files written before they were kept.
        std::optional<Counters> counters;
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
