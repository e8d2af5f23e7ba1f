#pragma once
// Watches every ball in flight after each physics step and counts what must never happen: a
// ball's centre inside a solid collider, a ball that stopped dead or lost its cruising speed,
// and a trigger the ball overlapped or crossed without being told (the bottom line, pick-ups,
// rays). Each fault counts once per flight. It checks with the world's own queries, apart from
// the flight that it audits, so the autoplay run (`--headless --autoplay`) and the volley
// benchmark can print the counts. Kept across stages once installed.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class BallController;

class BallFlightAudit : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "BallFlightAudit";

    struct Counts {
        int64_t flights = 0;
        int64_t steps = 0;  // ball-steps watched
        int64_t penetrations = 0;
        int64_t deadStops = 0;
        int64_t slowed = 0;  // below BallController::kSpeedCollapse of the cruising speed
        int64_t missedTriggers = 0;
        /// One line: "ball flight: N flights, N penetrations, N dead stops, ...".
        std::string Describe() const;
    };

    /// The audit of this run, created on first use (on an object kept across scenes).
    static BallFlightAudit* Install();
    static BallFlightAudit* Existing();

    const Counts& counts() const { return m_counts; }
    void ResetCounts() { m_counts = {}; }

  protected:
    void OnEnable() override;

  private:
    struct Flight {
        bool penetrated = false, stopped = false, slowed = false, escaped = false;
        engine::Vector2 last{};
        bool seen = false;
    };
    engine::Routine watch();
    void check(BallController& ball);

    Counts m_counts;
    std::unordered_map<int, Flight> m_flights;  // by the ball object's instance id
};
