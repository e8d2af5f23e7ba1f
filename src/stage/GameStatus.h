#pragma once
// The enumerations the stage flow and its listeners share.

#include <cstdint>

/// Status of the stage flow.
enum class GameStatus : int32_t {
    NONE = 0,  // also "use the current status" when given to the status routine
    INIT = 1,
    IDLE = 2,
    AIM = 3,
    LAUNCH = 4,
    CLEAN = 5,
    END = 6,
    WAIT = 7,
    RESULT = 8,
};

/// Contents type of a stage. Normal, Bonus and Line are played; the rest fall under their cases.
enum class ContentsType : int32_t {
    Normal = 0,
    Bonus = 1,
    Boss = 2,
    Classic = 3,
    Challenge = 4,
    Quest = 5,
    Line = 6,
    Lab = 7,
};

/// Stage type read from the map key's last part.
enum class StageType : int32_t {
    E_Normal = 0,
    E_Hard = 1,
    E_Puzzle = 2,
    E_Tutorial = 3,
    E_Art = 4,
    E_Bonus = 5,
    E_None = 6,
};

/// Aiming style.
enum class TouchType : int32_t {
    DEFULT = 0,
    JOYSTICK = 1,
};
