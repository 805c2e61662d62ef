/*
 * Measures an object's motion as timed samples and plays stored samples back on peers that do not
 * own it. Push keeps samples in a ring buffer, which OnFrame reads slightly in the past so that it
 * can blend between two of them. Bounded limits a sample either by a distance budget or, once
 * StartFlight has been called and mayTurn is set, by a path of straight legs. Both limits carry
 * state from one sample to the next, and Reset clears it along with the buffer.
 */
#include "engine/net/position_sync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"

namespace eng {

namespace {

// Signed shortest turn from a to b, degrees.
float TurnBetween(float a, float b) {
  // The remainder lies between -360 and 360, so one correction is enough: from 350 to 10 gives
  // -340, which becomes a turn of +20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

void PositionSync::OnCreate() {
  if (auto* o = Get<NetworkedObject>()) {
    netObject_ = o->RefTo(o);
    o->sync_ = this;
  }
}

void PositionSync::OnDestroy() {
  // Another PositionSync may have registered on the object since, so the pointer is cleared only
  // while it still names this one.
  if (NetworkedObject* o = netObject_.Get(); o && o->sync_ == this) o->sync_ = nullptr;
}

bool PositionSync::Acting() const {
  const NetworkedObject* o = netObject_.Get();
  if (!o || !o->IsSpawned() || !IsActiveAndEnabled()) return false;
  const NetworkSession* s = o->Session();
  return s && s->IsActive();
}

PositionSync::Sample PositionSync::Measure(double networkTime) {
  Sample s;
  s.time = networkTime;
  s.position = Object().Position().xy();
  s.rotation = Object().Rotation();
  if (velocitySource) {
    s.velocity = velocitySource();
  } else if (measured_ && networkTime > lastTime_ &&
             Distance(s.position, lastPosition_) <= snapDistance) {
    // A longer step is a teleport: its "speed" would fling every copy's extrapolation far off
    // for as long as the next word is missing.
    s.velocity = (s.position - lastPosition_) / static_cast<float>(networkTime - lastTime_);
  }
  measured_ = true;
  lastPosition_ = s.position;
  lastTime_ = networkTime;
  return s;
}

void PositionSync::Push(const Sample& s) {
  // Sample times in the buffer strictly increase, which the search in OnFrame relies on; late and
  // duplicate samples are dropped.
  if (count_ > 0 && s.time <= samples_[(head_ + count_ - 1) % kBuffer].time) return;
  if (count_ == kBuffer) {
    // A full buffer gives up its oldest sample to make room.
    head_ = (head_ + 1) % kBuffer;
    --count_;
  }
  samples_[(head_ + count_) % kBuffer] = s;
  ++count_;
}

Vec2 PositionSync::Flight::At() const {
  const float speed = velocity.Length();
  return speed > 0 ? from + velocity * (along / speed) : from;
}

void PositionSync::StartFlight(Vec2 from, Vec2 velocity, double hostNow) {
  // Clearing the whole flight also resets the turn count and the distance flown, so a new launch
  // starts with its full allowance of turns.
  flight_ = {};
  flight_.known = true;
  flight_.from = from;
  flight_.startTime = hostNow;
  flight_.velocity = velocity;
  flightAnchored_ = false;
}

PositionSync::Sample PositionSync::Straightened(const Sample& s, double hostNow) {
  // Below this a velocity gives no direction; a turn of less than this is noise of the wire.
  constexpr float kLeastSpeed = 0.05f;
  constexpr float kTurnDegrees = 2.0f;
  Sample out = s;
  const Vec2 v = s.velocity;
  const float speed = v.Length();
  float legSpeed = flight_.velocity.Length();
  if (speed > kLeastSpeed && !flightAnchored_) {
    // The owner's launch: the direction it really took, from where the host put it, if it is
    // near the host's idea of it (else a client could hold its first word back and aim late).
    flightAnchored_ = true;
    // The launch correction is used up even when the angle is too wide; the host's direction then
    // stands, and later changes must pass as turns.
    if (legSpeed <= kLeastSpeed || AngleBetween(v, flight_.velocity) <= launchSlackDegrees)
      flight_.velocity = v;
  } else if (speed > kLeastSpeed && legSpeed > kLeastSpeed &&
             AngleBetween(v, flight_.velocity) > kTurnDegrees) {
    const Vec2 dir = flight_.velocity / legSpeed;
    const Vec2 next = v / speed;
    const float expected = legSpeed * static_cast<float>(hostNow - flight_.startTime);
    // Where the two lines meet, along the current leg; lines nearly parallel (back the way it
    // came, off a corner) meet where the schedule has it.
    const float cross = Cross(dir, next);
    // With a leg from (0,0) along (1,0) and a sample at (4,3) moving along (0,1), t is 4 and the
    // corner lies at (4,0).
    float t = std::fabs(cross) > 0.05f ? Cross(s.position - flight_.from, next) / cross
                                       : std::max(expected, flight_.along);
    const float slack = legSpeed * flightLag + 0.5f;
    const Vec2 at = flight_.from + dir * t;
    // The corner may lie only slightly behind the distance already flown and not beyond what the
    // schedule plus the burst allows. A refused turn leaves the flight on its current leg.
    if (std::isfinite(t) && t >= flight_.along - slack && t <= expected + legSpeed * burstSeconds &&
        flight_.turns < maxTurns && mayTurn(at, flight_.velocity, v)) {
      // The new leg's clock starts when the old leg was due at the corner: at speed 10 with t = 5,
      // that is 0.5 s after the old start. Without this the new leg would be credited with time
      // already flown.
      flight_.startTime += std::max(0.0f, t) / legSpeed;
      flight_.from = at;
      flight_.velocity = v;
      flight_.along = 0;
      ++flight_.turns;
    }
  }
  legSpeed = flight_.velocity.Length();
  const Vec2 dir = legSpeed > 0 ? flight_.velocity / legSpeed : Vec2{};
  const float expected = legSpeed * static_cast<float>(hostNow - flight_.startTime);
  // On the host's schedule, a little behind it (lag) or ahead (bunched samples), never back.
  const float low = std::max(flight_.along, expected - legSpeed * flightLag);
  // Taking the larger value keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  const float high = std::max(low, expected + legSpeed * burstSeconds);
  const float said = Dot(s.position - flight_.from, dir);
  // At leg speed 10, one second in, with a lag of 0.2 s, a burst of 0.1 s and 5 units flown, the
  // range is 8 to 11, so a claimed 14 becomes 11. A claim that is not finite takes the lower
  // bound.
  flight_.along = std::isfinite(said) ? std::clamp(said, low, high) : low;
  out.position = flight_.At();
  out.velocity = flight_.velocity;
  return out;
}

PositionSync::Sample PositionSync::Bounded(const Sample& s, double hostNow) {
  if (maxSpeed <= 0) return s;
  if (mayTurn && flight_.known) {
    Sample limited = s;
    const float v = s.velocity.Length();
    // Written as a negation so that NaN, which fails every comparison, also enters the branch and
    // becomes zero velocity.
    if (!(v <= maxSpeed))
      limited.velocity = std::isfinite(v) && v > 0 ? s.velocity * (maxSpeed / v) : Vec2{};
    return Straightened(limited, hostNow);
  }
  const float cap = maxSpeed * burstSeconds;
  if (!bounded_) {
    bounded_ = true;
    // The first sample is measured from where the object stands now, with a full budget.
    boundPosition_ = Object().Position().xy();
    boundTime_ = hostNow;
    boundBudget_ = cap;
  }
  const auto elapsed = static_cast<float>(std::max(0.0, hostNow - boundTime_));
  boundTime_ = std::max(boundTime_, hostNow);
  // Unused distance builds up only to the cap. With maxSpeed 10 and burstSeconds 0.5 the cap is 5:
  // a step of 8 is cut to 5 and empties the budget, and 0.1 s later 1 unit is available again.
  boundBudget_ = std::min(cap, boundBudget_ + maxSpeed * elapsed);
  Sample out = s;
  const Vec2 step = s.position - boundPosition_;
  const float length = step.Length();
  if (!std::isfinite(length)) {
    out.position = boundPosition_;
  } else if (length > boundBudget_) {
    out.position = boundPosition_ + step * (boundBudget_ / length);
    boundBudget_ = 0;
  } else {
    boundBudget_ -= length;
  }
  if (!(out.velocity.Length() <= maxSpeed)) {
    const float v = out.velocity.Length();
    out.velocity = std::isfinite(v) && v > 0 ? out.velocity * (maxSpeed / v) : Vec2{};
  }
  // The next step is measured from the permitted position, not the claimed one, so a shortened
  // move must still be paid for later.
  boundPosition_ = out.position;
  return out;
}

void PositionSync::Reset() {
  // Old samples stay in the array, but a zero count keeps them from being read.
  head_ = count_ = 0;
  flight_ = {};
  flightAnchored_ = false;
  measured_ = false;
  bounded_ = false;
  relayPending = false;
  hasSent = false;
  restRepeats = 0;
}

void PositionSync::OnFrame() {
  if (!Acting() || count_ == 0) return;
  const NetworkedObject* o = netObject_.Get();
  // The owner moves its object itself; playback here would pull it back to old samples.
  if (o->IsOwner()) return;
  const double t = o->Session()->NetworkTime() - interpolationDelay;
  const Sample& oldest = samples_[head_];
  const Sample& newest = samples_[(head_ + count_ - 1) % kBuffer];
  Vec2 position;
  float rotation;
  Vec2 velocity;
  if (t <= oldest.time) {
    position = oldest.position;
    rotation = oldest.rotation;
    velocity = oldest.velocity;
  } else if (t >= newest.time) {
    // Past the newest sample the copy coasts for at most maxExtrapolation seconds, then holds its
    // place and reports zero velocity.
    const auto ahead = static_cast<float>(std::min(t - newest.time, double(maxExtrapolation)));
    position = newest.position + newest.velocity * ahead;
    rotation = newest.rotation;
    velocity = t - newest.time > maxExtrapolation ? Vec2{} : newest.velocity;
  } else {
    // The search ends with t after sample i and no later than sample i + 1; both exist because t
    // lies strictly between the oldest and newest times.
    std::size_t i = 0;
    while (i + 1 < count_ && samples_[(head_ + i + 1) % kBuffer].time < t) ++i;
    const Sample& a = samples_[(head_ + i) % kBuffer];
    const Sample& b = samples_[(head_ + i + 1) % kBuffer];
    const auto alpha = static_cast<float>((t - a.time) / std::max(1e-6, b.time - a.time));
    // A gap this long is treated as a teleport: the copy jumps halfway through the interval
    // instead of sliding across.
    if (Distance(a.position, b.position) > snapDistance) {
      position = alpha < 0.5f ? a.position : b.position;
      rotation = alpha < 0.5f ? a.rotation : b.rotation;
    } else {
      position = a.position + (b.position - a.position) * alpha;
      // Blending the shortest turn takes 350 to 10 through 360 instead of back through 180; the
      // result is not wrapped into one full turn.
      rotation = a.rotation + TurnBetween(a.rotation, b.rotation) * alpha;
    }
    velocity = a.velocity + (b.velocity - a.velocity) * alpha;
  }
  Object().SetPosition(position);
  Object().SetRotation(rotation);
  if (velocitySink) velocitySink(velocity);
}

}  // namespace eng
