#pragma once
// The language the player reads: the Options choice, kept in the settings store as "Language"
// ("en", "ru", or absent for the device's), unless the command line named one for this run.
// Every way into the game (the menu, a level started directly) applies it the same way.
#include <optional>
#include <string_view>

#include "game/base/system_language.h"

namespace game {

struct LanguageChoice {
  // "en" or "ru"; anything else is refused.
  static std::optional<SystemLanguage> FromOption(std::string_view code);
  // `--language`: this run reads that language whatever is stored (until the player picks one).
  static void SetForRun(std::optional<SystemLanguage> language) { forRun_ = language; }
  // Sets the text lookup's language from the run's choice, else the stored one (none stored:
  // the lookup is left as it is, the device's unless set otherwise).
  static void Apply();
  // Stores the lookup's language now as the player's choice; the run's choice gives way to it.
  static void Save();

 private:
  static inline std::optional<SystemLanguage> forRun_;
};

}  // namespace game
