#pragma once
// Target block: when the last one breaks, every block of the field is destroyed in a wave
// from where it stood.

#include "stage/BlockController.h"
#include "stage/GameStatus.h"

class TargetBController : public BlockController {
public:
    ContentsType contentsType = ContentsType::Normal;

    void setPosition(Point p) override;
    void setup() override;
    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void OnDead(bool useEffect) override;

private:
    int worldSize() const;
};
