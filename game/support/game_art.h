#pragma once
// The game's pictures: tanks, bullets, props, pickups, icons, wall and floor cells, drawn by code
// with the engine's art kit. RegisterGameArt paints them into the engine's art under the ids
// below; every scene builder calls it (once is enough, again does nothing) before it makes
// sprites, and the application calls it before the window opens so they are made up front.
#include <string_view>

#include "engine/render/sprite_shape.h"
#include "game/base/key_type.h"

namespace game {

struct Picture {
  static constexpr eng::SpriteShape Tank = eng::RegisteredShape(0);      // hull, tracks and turret
  static constexpr eng::SpriteShape TankHull = eng::RegisteredShape(1);  // hull and tracks only
  // The turret and barrel of Tank, where Tank has them: laid over TankHull at the same size they
  // make Tank; the turret's centre is 5% of the size below the middle (turn it about there).
  static constexpr eng::SpriteShape TankTurret = eng::RegisteredShape(2);
  static constexpr eng::SpriteShape Bullet = eng::RegisteredShape(3);  // a glowing round
  static constexpr eng::SpriteShape Lava = eng::RegisteredShape(4);    // animated, tiles seamlessly
  static constexpr eng::SpriteShape Spikes = eng::RegisteredShape(5);  // four steel spikes
  static constexpr eng::SpriteShape SpikeWall = eng::RegisteredShape(6);  // spikes on a strip
  static constexpr eng::SpriteShape Barrel = eng::RegisteredShape(7);     // tint: the paint
  static constexpr eng::SpriteShape Crate = eng::RegisteredShape(8);
  static constexpr eng::SpriteShape RicochetWall = eng::RegisteredShape(9);  // bounces bullets
  static constexpr eng::SpriteShape Gate = eng::RegisteredShape(10);  // tint: the gate's colour
  static constexpr eng::SpriteShape Key = eng::RegisteredShape(11);   // tint: the key's colour
  static constexpr eng::SpriteShape Checkpoint = eng::RegisteredShape(12);
  static constexpr eng::SpriteShape Heart = eng::RegisteredShape(13);       // extra life
  static constexpr eng::SpriteShape Lightning = eng::RegisteredShape(14);   // speed
  static constexpr eng::SpriteShape TripleShot = eng::RegisteredShape(15);  // bullet fan
  static constexpr eng::SpriteShape Bomb = eng::RegisteredShape(16);        // bombs
  static constexpr eng::SpriteShape WallBlock = eng::RegisteredShape(17);   // a wall cell's face
  static constexpr eng::SpriteShape Floor = eng::RegisteredShape(18);       // a floor cell
  // Marks: a filled symbol (tint: the fill) in a light rim, readable on any colour. Things told
  // apart by colour carry one too, for players who see colours differently.
  static constexpr eng::SpriteShape MarkCircle = eng::RegisteredShape(19);
  static constexpr eng::SpriteShape MarkTriangle = eng::RegisteredShape(20);
  static constexpr eng::SpriteShape MarkSquare = eng::RegisteredShape(21);
  static constexpr eng::SpriteShape MarkDiamond = eng::RegisteredShape(22);
  // The tank in each skin paint pattern (tank_patterns.h), in the order of kTankPatterns.
  static constexpr eng::SpriteShape TankPatterned = eng::RegisteredShape(23);
  static constexpr int kPatternCount = 8;
  static constexpr int kCount = 23 + kPatternCount;
  static constexpr bool IsMark(eng::SpriteShape s) {
    return static_cast<int>(s) >= static_cast<int>(MarkCircle) &&
           static_cast<int>(s) <= static_cast<int>(MarkDiamond);
  }
};

void RegisterGameArt();

// The tank picture of a skin's paint pattern: Picture::Tank for "" (plain) or a name that is
// not a pattern.
eng::SpriteShape TankPicture(std::string_view pattern);
// Whether a sprite shows one of the tank pictures (plain or patterned).
bool IsTankPicture(eng::SpriteShape shape);

// Each key colour has a symbol of its own on the key, its gates and the held key in the
// interface, so that players who cannot tell red from green (or blue from yellow) still tell
// them apart. Drawn dark on the colour.
inline eng::SpriteShape KeyMark(KeyType type) {
  switch (type) {
    case KeyType::Red:
      return Picture::MarkCircle;
    case KeyType::Green:
      return Picture::MarkTriangle;
    case KeyType::Blue:
      return Picture::MarkSquare;
    default:
      return Picture::MarkDiamond;
  }
}

}  // namespace game
