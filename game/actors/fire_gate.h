#pragma once
// FireGate: the host's own account of what one tank may fire, kept for every tank on the host
// (a client's tank, the host's own, a bot's) so that a client's bullet-spawn requests follow the
// tank's fire rules whatever the client claims.
//
// Shots: a bucket of `kBurstShots` shots refilled one shot per `shootDelay` (jitter may bunch
// two honest shots). A shot with the BULLET power-up is a fan of several spawn requests sent
// together: requests within `kFanWindow` of a shot's first belong to it, up to the fan's size.
// Bullets and bombs: the magazines the host granted; a fan spends a bullet magazine entry, a
// shot while bombs are left spends a bomb and makes every bullet of that shot a bomb.
// Bullets alive: at most `kMaxBulletsAlive` at once (the caller counts them).
//
// Invariant: counts never go below zero; Clear empties the magazines, not the bucket.
#include <cstdint>

namespace game {

class FireGate {
 public:
  static constexpr float kBurstShots = 2;
  static constexpr float kFanWindow = 0.25f;  // seconds of game time
  static constexpr int kMaxBulletsAlive = 24;

  enum class Verdict { Refused, Bullet, Bomb };

  // Time passes on the host: the bucket refills.
  void Advance(float dt, float shootDelay);
  // One spawn request. `fanPowerUp`: the host sees the tank holding BULLET; `fanCount`: the
  // bullets of one fan; `alive`: the tank's bullets alive on the host now.
  Verdict Request(bool fanPowerUp, int fanCount, int alive);

  void GrantBullets(int magazine) { bullets_ += magazine; }
  void GrantBombs(int bombs) { bombs_ += bombs; }
  // A death or a new game empties the magazines.
  void Clear();

  int Bullets() const { return bullets_; }
  int Bombs() const { return bombs_; }
  float Shots() const { return shots_; }

 private:
  float shots_ = kBurstShots;
  int bullets_ = 0;
  int bombs_ = 0;
  int fanLeft_ = 0;       // requests the current shot may still make
  float fanAge_ = 0;      // game seconds since the current shot's first request
  bool fanBomb_ = false;  // whether the current shot's bullets are bombs
};

}  // namespace game
