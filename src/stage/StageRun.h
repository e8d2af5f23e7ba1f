#pragma once
// The record of one stage played: what the stage is (map, type, blocks, target score) and how
// the play ended (clear, failure, or still running when it was given up). Read from the stage
// controller as it stands; the window's stage flow, the autoplay bot and the command line print it.

#include <string>

#include "stage/GameStatus.h"

class GameScene;

struct StageRun {
    int stage = 0;
    int mapNumber = 0;
    StageType type = StageType::E_None;
    ContentsType contents = ContentsType::Normal;
    int blocks = 0;
    int targetScore = 0;

    /// The stage reached RESULT; `clear` tells a clear from a failure.
    bool ended = false;
    bool clear = false;
    /// The stage's map is missing or broken: it ended without being played, neither cleared nor
    /// failed, and earns nothing.
    bool broken = false;
    int turns = 0;
    int score = 0;
    /// 0 when not cleared.
    int stars = 0;
    int volleys = 0;
    /// Volleys the autoplay bot had to recall with the down button, and items it used (0 for
    /// a person's play).
    int recalls = 0;
    int items = 0;
    /// Unscaled seconds the stage ran.
    float seconds = 0.f;
    /// Why a run that did not end was given up.
    std::string note;

    /// The stage as the controller holds it now.
    static StageRun Of(GameScene& scene);

    /// "clear", "fail", "broken" or "stuck".
    const char* result() const;
    /// One line: stage, result, turns, score, stars, recalls and items.
    std::string Describe() const;
    /// One line: stage, map number, type, block count and target score.
    std::string DescribeOpening() const;

    static const char* TypeName(StageType type);
    static const char* ContentsName(ContentsType type);
};
