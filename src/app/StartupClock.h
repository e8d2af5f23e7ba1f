#pragma once
// Moments of the start-up, in seconds since the process started (wall time, steady clock), each
// kept the first time it is marked: what the start-up benchmark reports. Marks cost a clock read.

#include <optional>

class StartupClock {
  public:
    enum Moment {
        ServicesStarted,  ///< the intro begins initialising the services
        ServicesReady,    ///< the waited-for services are ready (or the wait gave up)
        ConsentAsked,
        ConsentAnswered,
        IntroDone,        ///< the intro's prescribed waits are over
        LoadingDone,      ///< the loading scene asks for the play scene
        FirstFrame,       ///< the first frame was drawn
        FirstGameFrame,   ///< the first frame of the play scene was drawn
        FirstInputFrame,  ///< the first frame in which the stage takes the player's aim
        kCount
    };

    /// Records `m` now unless it was recorded already.
    static void Mark(Moment m);
    /// Seconds from the process start to `m`, when recorded.
    static std::optional<double> At(Moment m);
    /// Seconds since the process started.
    static double Now();
    /// Counts the wall time since `since` (a Now() reading) as one of the waits the start-up
    /// prescribes (its frames, its settling time, the consent answer, the loading and opening
    /// pauses), until the first frame that takes the aim.
    static void Waited(double since);
    /// Wall seconds counted by Waited so far.
    static double WaitedSeconds();
    /// Seconds of [from, to] (Now() readings) outside every wait counted by Waited so far.
    static double OutsideWaits(double from, double to);
    /// Forgets every mark and the waits (tests, benchmarks that start again).
    static void Reset();
    static const char* Name(Moment m);
};
