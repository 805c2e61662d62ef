#pragma once
// The application's name for the platform: the folder its settings and progress are kept in.
namespace game {

inline constexpr const char* kApplicationFolder = "tanks";

}  // namespace game
