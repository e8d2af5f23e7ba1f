#pragma once
// The game's small static helpers, grouped the way the game names them: Util::Time (duration
// texts, app/UtilTime.h) and Util::File (sprite addresses and single loads, app/UtilFile.h).

class Util {
  public:
    class Time;
    class File;
};
