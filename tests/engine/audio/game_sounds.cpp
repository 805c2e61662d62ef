// These tests play the game's effects: their recipes are registered before any test runs.
#include "game/support/sound_recipes.h"

namespace {
[[maybe_unused]] const bool gameSoundsRegistered = (game::RegisterGameSounds(), true);
}  // namespace
