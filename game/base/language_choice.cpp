/*
 * Carries the reading language between the store and the text lookup by way of the lookup's
 * override: applying sets it, saving reads it back.
 */
#include "game/base/language_choice.h"

#include <string>

#include "engine/store/settings_store.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"

namespace game {

namespace {
constexpr const char* kLanguageKey = "Language";
}  // namespace

std::optional<SystemLanguage> LanguageChoice::FromOption(std::string_view code) {
  if (code == "en") return SystemLanguage::English;
  if (code == "ru") return SystemLanguage::Russian;
  return std::nullopt;
}

void LanguageChoice::Apply() {
  if (forRun_) {
    Localization::SetLanguageOverride(forRun_);
    return;
  }
  auto* store = GameData::Store();
  if (!store) return;
  const std::string code = store->GetString(kLanguageKey, "");
  if (code == "en")
    Localization::SetLanguageOverride(SystemLanguage::English);
  else if (code == "ru")
    Localization::SetLanguageOverride(SystemLanguage::Russian);
}

void LanguageChoice::Save() {
  // Dropped even when no store is bound, so a later Apply cannot bring the run's language back.
  forRun_.reset();
  auto* store = GameData::Store();
  if (!store) return;
  const auto choice = Localization::LanguageOverride();
  // Russian is stored as "ru" and an override of any other language as "en".
  store->SetString(kLanguageKey, !choice ? "" : *choice == SystemLanguage::Russian ? "ru" : "en");
}

}  // namespace game
