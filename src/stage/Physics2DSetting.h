#pragma once
// The physics world settings of stage play, applied once before play: velocity iterations 4,
// position iterations 2, velocity threshold 0.0001, balls never touching each other. The
// contact offset (0.015 in the original tuning) is Box2D's compile-time linear slop here.

class Physics2DSetting {
  public:
    static void Setup();
};
