#pragma once
// Feather and debris bursts: small free-flying physics circles with a picture that follows them,
// each removed again by its own delayed call a few seconds later. The number of live bursts is
// the bird's damage, program-wide and carried over from one run to the next.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/Picture.hpp"

// Where one burst starts and how it is thrown.
struct BoomDef {
    b2Vec2 at{0, 0};             // where it starts, world units
    double lowerAngle = -0.785;  // the spread: thrown at a random angle in [lowerAngle,
    double upperAngle = 0.785;   //   upperAngle), radians
    double force = 2;            // the impulse it is thrown with
    double radius = 0.4;         // its circle, world units
};

class Booms {
  public:
    // A burst lives between kMinLifeMs and kMaxLifeMs, drawn at random.
    static constexpr double kMinLifeMs = 2000, kLifeSpreadMs = 5000;
    static constexpr double kMaxLifeMs = kMinLifeMs + kLifeSpreadMs;

    // The live burst bodies, oldest first. Never cleared: entries leave only when their lifetime
    // ends (or when the world that held them is gone, see forgetWorld).
    static std::vector<b2Body*> booArray;

    // Makes one burst body as `def` describes it, with the picture _userDate shown in _sprite.
    static void creatBoom(b2World* _world, const rt::ContainerPtr& _sprite,
                          const rt::ContainerPtr& _userDate, const BoomDef& def);

    // A feather picture, and a piece of debris showing the given picture (none: the default box).
    static rt::ContainerPtr getFeature();
    static rt::ContainerPtr getBox(const rt::PicturePtr& picture = nullptr);

    // The live-burst count. Entries whose delayed call can no longer run (their event loop was
    // torn down with its runtime) are dropped first, without touching their bodies.
    static int liveCount();

    // The owner of a physics world calls this before destroying it: its bursts leave the list
    // and their pending lifetimes become harmless.
    static void forgetWorld(const b2World* world);

    // What the live bursts have left to live, in microseconds, oldest first: they go on into
    // the next run, taking part in its damage and in its random draws.
    static std::vector<int64_t> remainingLives();
    // A replay's start: every live burst goes, and bursts with these lifetimes stand in for the
    // recorded run's (off the stage, in no layer, drawing nothing from the random source).
    static void carryOver(b2World* world, const std::vector<int64_t>& lives);

  private:
    struct Record {
        b2World* world;
        rt::DelayedCall call;
        rt::ContainerPtr picture;  // held here so the body's user pointer stays valid
    };
    static std::vector<Record> records_;  // parallel to booArray
    static void removeAt(size_t i, bool destroyBody);
    static void expire(b2Body* body);
    static void prune();
};
