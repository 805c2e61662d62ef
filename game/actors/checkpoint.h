#pragma once
// Checkpoint: the level's goal. It has no entity record; winning at it builds on this class.
#include "engine/core/behaviour.h"

namespace game {

class Checkpoint : public eng::Behaviour {};

}  // namespace game
