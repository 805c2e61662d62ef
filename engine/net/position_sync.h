#pragma once
// Position sync: the owning peer of a spawned object sends its position, rotation and velocity
// at the session's sync rate on the unreliable channel; the host relays client-owned objects to
// the other clients; every other copy interpolates between the samples it received, drawn
// `interpolationDelay` seconds in the past of the network clock, and extrapolates briefly along
// the velocity when samples stop.
//
// Lifecycle: put it on the scene object of a NetworkedObject. It acts only while enabled and
// the object is spawned in a running session; the game enables it only in network games. The
// z coordinate is not synced (the copy keeps its own).
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/net/wire.h"

namespace eng {

class NetworkedObject;

class PositionSync : public Behaviour {
 public:
  float interpolationDelay = 0.1f;  // seconds behind the newest samples
  float maxExtrapolation = 0.25f;   // seconds past the newest sample
  float snapDistance = 5.0f;        // a jump longer than this is a teleport: no blending
  // Owner side: the velocity to send (the game gives the physics body's); by default it is
  // measured from the motion between samples.
  std::function<Vec2()> velocitySource;
  // Remote side: receives the interpolated velocity each frame (the game sets the body's).
  std::function<void(Vec2)> velocitySink;
  // Host side, for a client's object: the fastest it may move (world units per second of the
  // host's clock); 0 for no bound. A sample beyond it is pulled back along its way, so a client
  // cannot put its object anywhere it likes in one step. Bursts of up to `burstSeconds` of
  // motion pass, as jitter bunches honest samples.
  float maxSpeed = 0;
  float burstSeconds = 0.5f;
  // Host side, for a client's object that flies straight at a steady speed and turns only where
  // something turns it (a bounce off an obstacle). When set, the host flies its copy itself: along
  // the line from where the flight started, on the host's clock, the owner's word moving it
  // only up to `flightLag` seconds behind or `burstSeconds` ahead of that schedule, never back.
  // A sample whose velocity leaves the line is a turn, believed only when `mayTurn` accepts it
  // at the point where the two lines meet (`before` and `after` being the velocities), at most
  // `maxTurns` times; otherwise the copy flies on along its line.
  std::function<bool(Vec2 at, Vec2 before, Vec2 after)> mayTurn;
  int maxTurns = 0;
  float flightLag = 0.3f;
  // How far the owner's first sample may turn the host's idea of the launch direction.
  float launchSlackDegrees = 20;
  // The host's account of a straight flight: where its current leg began and when (host clock),
  // its velocity, and how far along it the copy was last put.
  struct Flight {
    bool known = false;
    Vec2 from;
    double startTime = 0;
    Vec2 velocity;
    float along = 0;
    int turns = 0;
    Vec2 At() const;
  };
  // Host side: the flight leaves `from` now (`hostNow`) at about `velocity`; the owner's first
  // sample may correct the direction by up to `launchSlackDegrees` (its launch adds its own
  // motion), not the start.
  void StartFlight(Vec2 from, Vec2 velocity, double hostNow);
  const Flight& HostFlight() const { return flight_; }

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

  // Session side.
  struct Sample {
    double time = 0;  // network time
    Vec2 position;
    float rotation = 0;
    Vec2 velocity;
  };
  // The owner's current state (velocity measured when no source is set).
  Sample Measure(double networkTime);
  void Push(const Sample& s);
  // Forgets the samples (a new spawn, a pool reuse).
  void Reset();
  // Host side: `s` with its position limited by `maxSpeed` since the last bounded sample,
  // `hostNow` being the host's network clock (the sample's time is the client's word). The first
  // sample is measured from where the host's copy stands.
  Sample Bounded(const Sample& s, double hostNow);
  std::size_t SampleCount() const { return count_; }
  // Host relay: the newest sample from the owning client not yet passed on.
  bool relayPending = false;
  Sample relay;
  // Owner side: what went out last, to repeat an object at rest only now and then, and how many
  // more ticks the word that it stopped still goes out (a lost one would leave the copies
  // extrapolating past the stop until the next repeat).
  bool hasSent = false;
  int restRepeats = 0;
  wire::SyncEntry lastSent;
  double lastSentTime = 0;

 private:
  bool Acting() const;
  Ref<NetworkedObject> netObject_;
  static constexpr std::size_t kBuffer = 16;
  std::array<Sample, kBuffer> samples_{};  // ring, oldest first from head_
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool measured_ = false;
  Vec2 lastPosition_;
  double lastTime_ = 0;
  bool bounded_ = false;
  Vec2 boundPosition_;
  double boundTime_ = 0;
  float boundBudget_ = 0;  // distance that may still be covered at once
  Flight flight_;
  bool flightAnchored_ = false;  // the owner's first sample has set the direction
  Sample Straightened(const Sample& s, double hostNow);
};

}  // namespace eng
