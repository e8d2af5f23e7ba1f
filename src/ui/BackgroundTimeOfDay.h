#pragma once
// The time-of-day behaviour the city backgrounds share: four periods of the local day, each with
// a background and a building colour, re-checked every 59 seconds of real time while the game has
// focus. Periods: 0 from 06:00 (morning), 1 from 09:00 (day), 2 from 17:00 (dusk), 3 from 20:00
// (night, across midnight until 06:00).
//
// Renewal (on activation, and when the game gets its focus back) reads the local time and applies
// the period's colours; the periodic check applies them again only when the period changed.
// Subclasses draw: ApplyColors tints their layers.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BackgroundTimeOfDay : public engine::Behaviour {
  public:
    static constexpr int kPeriodCount = 4;
    /// The hours at which periods 0..3 begin.
    static constexpr std::array<int, kPeriodCount> kBoundaryHours = {6, 9, 17, 20};
    /// Seconds of real time between two checks.
    static constexpr float kCheckSeconds = 59.f;
    /// The back buildings are the building colour at this alpha.
    static constexpr float kBackAlpha = 0.5f;

    /// One per period (scene data).
    std::array<engine::Color, kPeriodCount> COLOR_BACKGROUND{};
    std::array<engine::Color, kPeriodCount> COLOR_BUILDING{};
    /// Layer speeds (scene data; units per second, or texture widths per second for offsets).
    float SPEED_BACK = 0.f;
    float SPEED_FRONT = 0.f;

    /// The period of a local time of day given as seconds since midnight (any value; wrapped).
    static int PeriodOf(int64_t secondsOfDay);
    /// The device's local time of day now, seconds since midnight.
    static int64_t LocalSecondsOfDay();

    int period() const { return m_period; }
    /// Reads the local time and applies its period's colours.
    void Renew();
    /// Applies the period of the local time now if it differs from the one shown.
    void Check();

  protected:
    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    /// Tints the layers for `period`.
    virtual void ApplyColors(int period) = 0;

    /// The building colour of `period` at the back layers' alpha.
    engine::Color backColor(int period) const;

  private:
    int m_period = -1;
    int64_t m_lastTime = 0;
    bool m_focus = true;
    float m_elapsed = 0.f;
};
