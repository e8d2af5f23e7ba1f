#pragma once
// One ball kind of the catalogue ("Excels/BallData.csv").

#include <string>

struct BallPackage {
    int id = 0;
    float radius = 0.f;
    std::string spriteName;
    int pixel = 0;  // picture size; gives the ball's resting height on the launch line
    int cost = 0;   // rubies; negative = not for sale
    bool isActive = false;
    int angle = 0;  // orientation in flight; negative mirrors the sprite
    int rewardType = -1;
};
