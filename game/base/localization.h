#pragma once
// Localization: the process-wide table of the game's texts, English and Russian by key, read
// from the resource text "Localization", and the pass that puts translations into the labels
// whose texts hold key references ("#score: 10" shows "Score: 10").
//
// Lifecycle: the table starts empty and lives for the whole run; each Load clears and refills
// it, except when the file is missing or unreadable as a whole, which leaves it as it was.
// Resources come from Bind, or, unbound, from GameData's binding. UpdateTexts() without an
// argument works on the current scene of the runner given to Bind. Main thread only.
//
// The file: {"locales":[{"key":..,"english":..,"russian":..}, ...]}. Members are matched by
// exact name and others ignored. Faults of the file are logged with its name and never throw:
//  - not JSON, not an object, no "locales" array: refused, the table is kept;
//  - an entry that is not an object or has no non-empty string "key": skipped;
//  - a missing or non-string "english" or "russian": that text is empty (returned as it is);
//  - a key that occurs again: loading stops there, the entries before it stay.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/base/system_language.h"

namespace eng {
class Resources;
class Scene;
class SceneRunner;
namespace ui {
class Canvas;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

// One text of the game in both languages.
struct Locale {
  std::string key;
  std::string english;
  std::string russian;
};

// What the localisation file holds.
struct LocalizationFile {
  std::vector<Locale> locales;
};

class Localization {
 public:
  enum class LoadStatus {
    Loaded,   // every entry is in the table
    Missing,  // no resource text: the table is kept
    Refused,  // not a localisation file at all: the table is kept
    Faulty,   // loaded with errors: some entries skipped, or stopped at a repeated key
  };

  // The resource path of the file.
  static constexpr const char* kResource = "Localization";
  // What a key that the table lacks reads as.
  static constexpr const char* kUndefined = "undefined";

  // Key to texts; filled by Load.
  static inline std::unordered_map<std::string, Locale> locales;

  // `resources` null means "use GameData's"; `runner` null leaves UpdateTexts() without scenes.
  // Neither is owned; both must outlive their use here.
  static void Bind(const eng::Resources* resources, eng::SceneRunner* runner = nullptr);
  // Empty table, no bindings, the platform's language and no override (tests).
  static void Reset();

  // (Re)loads the table from the resource text "Localization". A missing one logs
  // "Can't load localization file".
  static LoadStatus Load();
  // The same from a text already read; `fileName` names it in error lines.
  static LoadStatus LoadFromText(std::string_view text, std::string_view fileName = kResource);

  // The text of `key` in the device language (read at each call), or "undefined".
  static std::string GetText(std::string_view key);
  // Russian gets the Russian text, every other language the English one; an empty
  // translation is returned as it is.
  static std::string GetText(std::string_view key, SystemLanguage language);

  // Replaces the key references in every active label of the current scene of the bound runner.
  static void UpdateTexts();
  // The same for one scene (its canvas, if it has one), one canvas, or one label. Inactive
  // labels are left alone, so they keep their references until a pass finds them active.
  static void UpdateTexts(eng::Scene& scene);
  static void UpdateTexts(eng::ui::Canvas& canvas);
  static void UpdateText(eng::ui::Text& label);
  // What a pass makes of a label text: the references are found once, on the text as given,
  // and each is then replaced everywhere in order of position. At most kMaxReferences are
  // replaced, and none that would make the text longer than kMaxTranslatedBytes (a text that
  // holds its own key would double at each one); the rest stay as they are.
  static constexpr int kMaxReferences = 256;
  static constexpr std::size_t kMaxTranslatedBytes = 64 * 1024;
  static std::string Translate(std::string text);

  // The language lookups use: the override if set, else the device's.
  static SystemLanguage DeviceLanguage();
  // Where the device language comes from; empty restores the platform's preferred language.
  static void SetDeviceLanguageSource(std::function<SystemLanguage()> source);
  // The player's choice of language over the device's; nullopt follows the device again.
  static void SetLanguageOverride(std::optional<SystemLanguage> language);
  static std::optional<SystemLanguage> LanguageOverride() { return override_; }

 private:
  static inline const eng::Resources* resources_ = nullptr;
  static inline eng::SceneRunner* runner_ = nullptr;
  static inline std::function<SystemLanguage()> languageSource_;
  static inline std::optional<SystemLanguage> override_;
};

}  // namespace game
