#pragma once
// Body: the physics body of a scene object; colliders on the object and its children ride on it.
//
// Lifecycle: the Box2D body is made when the body is first enabled (or a collider attaches to
// it), turned off while the body is disabled or its object inactive, and destroyed with the
// behaviour. Settings made before that are kept and applied when it is made.
// Transform: the world writes the body's position and rotation into its object after every step.
// Setting the object's transform from game code (or SetPosition / SetRotation here) teleports the
// body before the next step or ray cast. A body's object should be a root, or a child of an
// object that does not move.
// Units: world units, seconds, and DEGREES for rotation and angular velocity (counter-clockwise,
// 0 = the object's up along +y).
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

class b2Body;

namespace eng {

class Collider;
class PhysicsWorld;

class Body : public Behaviour {
 public:
  enum class Type { Static, Kinematic, Dynamic };

  explicit Body(Type type = Type::Dynamic);
  ~Body() override;

  Type GetType() const { return type_; }
  void SetType(Type type);

  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  // Degrees per second, counter-clockwise positive.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The object's pose; setting it teleports the body now.
  Vec2 Position() const;
  void SetPosition(Vec2 p);
  float Rotation() const;
  void SetRotation(float degrees);
  // Turns to `degrees` (the shorter way) during the next step, pushing what it turns into; the
  // angular velocity is the same after that step as before.
  void MoveRotation(float degrees);

  float LinearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float AngularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  // Contacts never turn the body; setting the angular velocity still does.
  bool FixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  // Continuous collision against other moving bodies too: for fast, small bodies.
  bool IsContinuous() const { return continuous_; }
  void SetContinuous(bool continuous);
  bool SleepingAllowed() const { return sleepingAllowed_; }
  void SetSleepingAllowed(bool allowed);
  // Mass from the colliders' densities, unless set here (a value <= 0 goes back to densities).
  float Mass() const;
  void SetMass(float mass);

  void AddForce(Vec2 force);
  void AddImpulse(Vec2 impulse);
  bool IsAwake() const;
  void WakeUp();

  // The pose to draw between physics steps: `alpha` (Time::fixedAlpha) of the way from the pose
  // before the last step to the pose after it. A teleport is never drawn as motion.
  Vec2 InterpolatedPosition(float alpha) const;
  float InterpolatedRotation(float alpha) const;

  // The Box2D body, or null before it is made (tests, benchmarks, debug drawing).
  b2Body* Native() const { return body_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Collider;
  friend class PhysicsWorld;
  b2Body* EnsureCreated();
  void ApplyMass();
  void AdoptColliders();
  void Teleport();

  // What the world's write-back after every step reads and writes, together at the front.
  b2Body* body_ = nullptr;
  Type type_;
  bool awakeLast_ = true;  // awake at the last write-back
  bool restoreAngular_ = false;
  float savedAngular_ = 0;         // radians per second, restored after a MoveRotation step
  std::uint64_t seenVersion_ = 0;  // object transform version the body matches
  Vec2 previousPosition_;          // the pose before the last step, for drawing
  float previousRotation_ = 0;
  int index_ = -1;  // slot in the world's list of enabled bodies
  PhysicsWorld* world_ = nullptr;
  std::vector<Collider*> colliders_;
  Vec2 velocity_;
  float angularVelocity_ = 0;  // degrees per second
  float linearDamping_ = 0;
  float angularDamping_ = 0;
  float mass_ = 0;
  bool fixedRotation_ = false;
  bool continuous_ = false;
  bool sleepingAllowed_ = true;
  bool dying_ = false;
  bool hasTurnTarget_ = false;
  float turnTarget_ = 0;  // degrees, for MoveRotation
};

}  // namespace eng
