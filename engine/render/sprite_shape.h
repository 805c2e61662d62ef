#pragma once
// The game's own art, drawn by code when the window opens. Each shape is a picture in a square
// (or, for rounded boxes, a box of the sprite's proportions) facing up along +y. A shape has a
// base layer, multiplied by the sprite's colour (so white parts take the tint: tank bodies, gate
// bars, icons), and a detail layer drawn on top untinted (tracks, outlines, highlights).
namespace eng {

enum class SpriteShape : int {
  Rect,          // a plain white box
  RoundedRect,   // a box with rounded corners of the sprite's proportions
  Circle,        // a disc
  SoftCircle,    // a disc fading out to its edge (glows, particles)
  Ring,          // a circle outline
  Shadow,        // a soft dark blot to put under things
  Smoke,         // a puffy soft blob (dust, smoke particles)
  Star,          // a five-pointed star
  Tank,          // hull, tracks, turret and barrel in one picture
  TankHull,      // hull and tracks only
  TankTurret,    // the turret and barrel of Tank, where Tank has them: laid over TankHull at
                 // the same size they make Tank; the turret's centre is 5% of the size below
                 // the middle (turn it about there with an offset)
  Bullet,        // a glowing round, tinted by its shooter's colour
  Lava,          // an animated, seamlessly tiling lava cell
  Spikes,        // a plate of four steel spikes (one cell)
  SpikeWall,     // a row of spikes pointing up from a base strip
  Barrel,        // an explosive barrel seen from above (tint: the barrel's paint)
  Crate,         // a wooden crate
  RicochetWall,  // a blue steel block that bounces bullets (one cell)
  Gate,          // a coloured barrier of bars (tint: the gate's colour)
  Key,           // a key (tint: the key's colour)
  Checkpoint,    // a round pad with a chequered centre
  Heart,         // extra life icon
  Lightning,     // speed icon
  TripleShot,    // bullet fan icon
  Bomb,          // bombs icon
  WallBlock,     // the face of a wall cell (tiles seamlessly)
  Floor,         // a floor cell (tiles seamlessly)
  // Marks: a filled symbol (tint: the fill) inside a light rim, so that it reads on any colour.
  // Things told apart by colour carry one as well, for players who see colours differently.
  MarkCircle,
  MarkTriangle,
  MarkSquare,
  MarkDiamond,
  Count
};

const char* SpriteShapeName(SpriteShape shape);

}  // namespace eng
