#pragma once
// The player's bird: climbs while held, falls when released, tilts toward its direction of
// travel, flaps or glides, and carries the invisible hit circle the world tests tiles against.

#include <cstdint>
#include <memory>

#include "bird/FlightModes.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Shape.hpp"
#include "runtime/StageSize.hpp"

class BitmapSquare;

// The bird's vertical flight, kept apart from the display so that planners and tests can run the
// very same arithmetic. Speeds are held in integer millionths of a pixel: the designers' speed
// table (settled speeds, turn times, the "speed equals its cap" tilt rule) depends on exact sums
// of 0.6, 0.4 and friends, which binary floating point does not give.
struct HeroFlight {
    static constexpr int64_t kUnit = 1000000;  // speed units per pixel per tick
    static constexpr double kStageHeight = rt::kStageHeight;
    static constexpr double kTurnRate = 0.02;  // 2 x rSpeed per tick

    // An attribute in speed units, rounded to the nearest (toUnits, for constants).
    static constexpr int64_t units(double v) {
        return int64_t(v * double(kUnit) + (v < 0 ? -0.5 : 0.5));
    }
    static constexpr const flight::FlightMode& kNormal = flight::kFlightModes[flight::kNormal];

    int64_t flySpeed = units(kNormal.fly), flyMaxSpeed = units(kNormal.flyMax),
            fallSpeed = units(kNormal.fall), fallMaxSpeed = units(kNormal.fallMax);
    int64_t stepY = 0;    // vertical speed, positive downward
    double y = 0;         // height on the stage, y downward
    double rotation = 0;  // tilt in degrees, clockwise (nose down) positive

    static int64_t toUnits(double v);
    void setAttribute(double fly, double flyMax, double fall, double fallMax);
    // Both speeds 0: the bird counts as held whatever the player does.
    bool forcesHold() const { return flySpeed == 0 && fallSpeed == 0; }
    // One tick of speed, tilt and height; `falling` is the effective heroFall.
    void tick(bool falling);
    double speed() const { return double(stepY) / kUnit; }
};

class Hero : public rt::Container {
  public:
    Hero();
    ~Hero() override;

    // Replaces the four flight attributes (pixels per tick, per tick per tick).
    void setAttribute(double FlySpeed = HeroFlight::kNormal.fly,
                      double FlyMaxSpeed = HeroFlight::kNormal.flyMax,
                      double FallSpeed = HeroFlight::kNormal.fall,
                      double FallMaxSpeed = HeroFlight::kNormal.fallMax);
    double FlySpeed() const { return double(flight_.flySpeed) / HeroFlight::kUnit; }
    double FlyMaxSpeed() const { return double(flight_.flyMaxSpeed) / HeroFlight::kUnit; }
    double FallSpeed() const { return double(flight_.fallSpeed) / HeroFlight::kUnit; }
    double FallMaxSpeed() const { return double(flight_.fallMaxSpeed) / HeroFlight::kUnit; }

    // Body state 0..3 (0 normal, 1 crash, 2 hide); write-only (state() reads it for tests).
    void setHeroStae(int state);
    // -1 hides the trail; 0 (crash) or 1 (hide) shows and animates it; anything else is ignored.
    void AddEffect(int n);
    // One tick of flight.
    void update();

    // True while the player is not holding (the bird falls).
    bool heroFall = true;
    // The invisible hit circle; its stage bounding box is what the world tests against.
    std::shared_ptr<rt::Shape> HitTestArea;

    // Read-outs for owners and tests.
    double stepY() const { return flight_.speed(); }
    const HeroFlight& flight() const { return flight_; }
    bool sleep() const { return sleep_; }
    int sleepTimer() const { return sleepTimer_; }
    int state() const { return state_; }
    int effect() const { return effect_; }
    double hitRadius() const { return flight::kHitRadius[state_ & 3]; }
    const std::shared_ptr<BitmapSquare>& body() const { return body_; }
    const std::shared_ptr<BitmapSquare>& trail() const { return trail_; }

  private:
    void drawHitArea();
    HeroFlight flight_;
    std::shared_ptr<BitmapSquare> trail_;
    std::shared_ptr<BitmapSquare> body_;
    int state_ = 0;
    int effect_ = -1;
    bool effectOn_ = false;
    bool sleep_ = true;
    int sleepTimer_ = 0;
};

using HeroPtr = std::shared_ptr<Hero>;
