#pragma once
// The game's physics layers, collision exceptions and sorting layers, registered with the
// engine once at start-up (before the application is created):
//    physics   8 Block   9 Trigger_Block   10 Object   11 Defult (a layer of its own, not
//              Default)   12 Wall   13 Ball; balls never collide with each other
//    sorting   Background < Default < Block < Object < Ball < Effect < UI

class GameLayers {
  public:
    static void Register();
};
