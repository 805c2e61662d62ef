/*
 * Parses a JSON text into a table of texts by key and swaps the key references in labels for
 * entries of that table. Loading has two stages: the text first becomes a plain list, and only if
 * that succeeds is the shared table cleared and refilled. The UpdateTexts overloads narrow from
 * scene to canvas to label, and a label holding a '#' goes through Translate, which looks its
 * references up with GetText. The state is static, so a pass run before a load turns references
 * into "undefined".
 */
#include "game/base/localization.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/json/json.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/base/game_data.h"
#include "game/base/key_references.h"

namespace game {

namespace {

void FileError(std::string_view file, const std::string& what) {
  eng::log::Error("Localization file " + std::string(file) + ": " + what);
}

// One text member of an entry: a string, else empty with an error line (a missing text is a
// fault of the file, but the entry's other text is still worth having).
bool ReadText(const eng::Json& entry, const char* name, std::size_t index, const Locale& locale,
              std::string& out, std::string_view file) {
  const eng::Json* m = eng::json::Member(entry, name);
  if (m && m->is_string()) {
    out = m->get<std::string>();
    return true;
  }
  FileError(file, "entry " + std::to_string(index) + " (\"" + locale.key + "\") has no string \"" +
                      name + "\"; it reads as empty");
  return false;
}

// The file as a record. nullopt when it is no localisation file at all; entries that cannot be
// read are logged and left out (`faulty` set).
std::optional<LocalizationFile> ReadFile(std::string_view text, std::string_view file,
                                         bool& faulty) {
  std::string error;
  const std::optional<eng::Json> doc = eng::json::Parse(text, &error);
  if (!doc) {
    FileError(file, "not valid JSON (" + error + "); the texts stay as they were");
    return std::nullopt;
  }
  const eng::Json* list = eng::json::Member(*doc, "locales");
  if (!list || !list->is_array()) {
    FileError(file, "no \"locales\" array; the texts stay as they were");
    return std::nullopt;
  }
  LocalizationFile out;
  out.locales.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const eng::Json& entry = (*list)[i];
    const eng::Json* key = eng::json::Member(entry, "key");
    // The order of the tests matters: `key` is dereferenced only once it is known not to be null,
    // and read as a string only once its type is known.
    if (!entry.is_object() || !key || !key->is_string() ||
        key->get_ref<const std::string&>().empty()) {
      FileError(file, "entry " + std::to_string(i) + " has no key; skipped");
      faulty = true;
      continue;
    }
    Locale locale;
    locale.key = key->get<std::string>();
    // Two separate calls, so an entry that lacks both texts logs both faults. It still joins the
    // list, with empty strings in their place.
    if (!ReadText(entry, "english", i, locale, locale.english, file)) faulty = true;
    if (!ReadText(entry, "russian", i, locale, locale.russian, file)) faulty = true;
    out.locales.push_back(std::move(locale));
  }
  return out;
}

}  // namespace

void Localization::Bind(const eng::Resources* resources, eng::SceneRunner* runner) {
  resources_ = resources;
  runner_ = runner;
}

void Localization::Reset() {
  locales.clear();
  resources_ = nullptr;
  runner_ = nullptr;
  languageSource_ = nullptr;
  override_.reset();
}

Localization::LoadStatus Localization::Load() {
  const eng::Resources* resources = resources_ ? resources_ : GameData::GetResources();
  const std::optional<std::string> text = resources ? resources->LoadText(kResource) : std::nullopt;
  if (!text) {
    eng::log::Error("Can't load localization file");
    return LoadStatus::Missing;
  }
  // The path only names the file in error lines; an empty one gives way to the resource name.
  const std::string path = resources->Resolve(kResource);
  return LoadFromText(*text, path.empty() ? kResource : path);
}

Localization::LoadStatus Localization::LoadFromText(std::string_view text,
                                                    std::string_view fileName) {
  bool faulty = false;
  std::optional<LocalizationFile> file = ReadFile(text, fileName, faulty);
  // This return must stay ahead of the clear below, or a refused text would cost the game its old
  // table.
  if (!file) return LoadStatus::Refused;
  locales.clear();
  for (std::size_t i = 0; i < file->locales.size(); ++i) {
    Locale& locale = file->locales[i];
    // Copied because the move below may empty locale.key even when emplace finds the key taken and
    // inserts nothing, and the error line still needs it.
    const std::string key = locale.key;
    if (!locales.emplace(key, std::move(locale)).second) {
      FileError(fileName, "the key \"" + key + "\" occurs again (entry " + std::to_string(i) +
                              "); loading stopped there");
      return LoadStatus::Faulty;
    }
  }
  return faulty ? LoadStatus::Faulty : LoadStatus::Loaded;
}

std::string Localization::GetText(std::string_view key) {
  return GetText(key, DeviceLanguage());
}

std::string Localization::GetText(std::string_view key, SystemLanguage language) {
  const auto it = locales.find(std::string(key));
  if (it == locales.end()) return kUndefined;
  return language == SystemLanguage::Russian ? it->second.russian : it->second.english;
}

void Localization::UpdateTexts() {
  eng::Scene* scene = runner_ ? runner_->Current() : nullptr;
  if (!scene) {
    eng::log::Error(
        "Localization: no current scene to translate (no scene runner bound, or no scene loaded)");
    return;
  }
  UpdateTexts(*scene);
}

void Localization::UpdateTexts(eng::Scene& scene) {
  if (auto* canvas = scene.System<eng::ui::Canvas>()) UpdateTexts(*canvas);
}

void Localization::UpdateTexts(eng::ui::Canvas& canvas) {
  for (eng::ui::Text* label : canvas.FindAll<eng::ui::Text>()) UpdateText(*label);
}

void Localization::UpdateText(eng::ui::Text& label) {
  if (label.text.find('#') == std::string::npos) return;
  std::string translated = Translate(label.text);
  // SetText runs only on a real change. The result overwrites the references in the label, so a
  // later pass in another language cannot translate them again.
  if (translated != label.text) label.SetText(std::move(translated));
}

std::string Localization::Translate(std::string text) {
  // The matches are views into a copy of the text as given: replacing changes `text`.
  const std::string original = text;
  // Read once, so that all references in this text get the same language.
  const SystemLanguage language = DeviceLanguage();
  int done = 0;
  for (std::string_view reference : FindKeyReferences(original)) {
    // A text that holds its own key doubles at every reference to it: past the bounds the
    // rest of the references stay as they are.
    if (++done > kMaxReferences) break;
    // substr(1) drops the leading '#', which is not part of the table's key.
    const std::string value = GetText(reference.substr(1), language);
    // Counted in the text as it now stands, since earlier replacements may have added or removed
    // occurrences.
    std::size_t count = 0;
    for (std::size_t at = text.find(reference); at != std::string::npos;
         at = text.find(reference, at + reference.size()))
      ++count;
    // The new size is worked out before replacing: 20 bytes of text with two "#hp" (3 bytes) and
    // the value "Health" (6 bytes) give 20 + 2 * 3 = 26. The first test keeps the unsigned
    // subtraction from wrapping; a value no longer than its reference cannot make the text grow.
    if (value.size() > reference.size() &&
        text.size() + count * (value.size() - reference.size()) > kMaxTranslatedBytes)
      break;
    ReplaceAll(text, reference, value);
  }
  return text;
}

SystemLanguage Localization::DeviceLanguage() {
  // The first of override, source and platform that is set wins, and nothing is cached, so a
  // change counts from the next lookup.
  if (override_) return *override_;
  if (languageSource_) return languageSource_();
  return LanguageFromCode(eng::Platform::PreferredLanguage());
}

void Localization::SetDeviceLanguageSource(std::function<SystemLanguage()> source) {
  languageSource_ = std::move(source);
}

void Localization::SetLanguageOverride(std::optional<SystemLanguage> language) {
  override_ = language;
}

}  // namespace game
