#include "engine/net/position_sync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"

namespace eng {

namespace {

// Signed shortest turn from a to b, degrees.
float TurnBetween(float a, float b) {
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
  } else if (measured_ && networkTime > lastTime_) {
    s.velocity = (s.position - lastPosition_) / static_cast<float>(networkTime - lastTime_);
  }
  measured_ = true;
  lastPosition_ = s.position;
  lastTime_ = networkTime;
  return s;
}

void PositionSync::Push(const Sample& s) {
  if (count_ > 0 && s.time <= samples_[(head_ + count_ - 1) % kBuffer].time) return;
  if (count_ == kBuffer) {
    head_ = (head_ + 1) % kBuffer;
    --count_;
  }
  samples_[(head_ + count_) % kBuffer] = s;
  ++count_;
}

PositionSync::Sample PositionSync::Bounded(const Sample& s, double hostNow) {
  if (maxSpeed <= 0) return s;
  const float cap = maxSpeed * burstSeconds;
  if (!bounded_) {
    bounded_ = true;
    boundPosition_ = Object().Position().xy();
    boundTime_ = hostNow;
    boundBudget_ = cap;
  }
  const auto elapsed = static_cast<float>(std::max(0.0, hostNow - boundTime_));
  boundTime_ = std::max(boundTime_, hostNow);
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
  boundPosition_ = out.position;
  return out;
}

void PositionSync::Reset() {
  head_ = count_ = 0;
  measured_ = false;
  bounded_ = false;
  relayPending = false;
  hasSent = false;
}

void PositionSync::OnFrame() {
  if (!Acting() || count_ == 0) return;
  const NetworkedObject* o = netObject_.Get();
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
    const auto ahead = static_cast<float>(std::min(t - newest.time, double(maxExtrapolation)));
    position = newest.position + newest.velocity * ahead;
    rotation = newest.rotation;
    velocity = t - newest.time > maxExtrapolation ? Vec2{} : newest.velocity;
  } else {
    std::size_t i = 0;
    while (i + 1 < count_ && samples_[(head_ + i + 1) % kBuffer].time < t) ++i;
    const Sample& a = samples_[(head_ + i) % kBuffer];
    const Sample& b = samples_[(head_ + i + 1) % kBuffer];
    const auto alpha = static_cast<float>((t - a.time) / std::max(1e-6, b.time - a.time));
    if (Distance(a.position, b.position) > snapDistance) {
      position = alpha < 0.5f ? a.position : b.position;
      rotation = alpha < 0.5f ? a.rotation : b.rotation;
    } else {
      position = a.position + (b.position - a.position) * alpha;
      rotation = a.rotation + TurnBetween(a.rotation, b.rotation) * alpha;
    }
    velocity = a.velocity + (b.velocity - a.velocity) * alpha;
  }
  Object().SetPosition(position);
  Object().SetRotation(rotation);
  if (velocitySink) velocitySink(velocity);
}

}  // namespace eng
