/*
 * Gives localisation tests a temporary assets folder, a small table and a Localization tied to
 * both. Building a LocalizationScratch writes the file and binds Localization but does not load
 * it; the test calls Load when it is ready. Localization is global state, so it is reset before
 * binding and again at the end, and two of these must not live at once.
 */
#pragma once
// A scratch assets folder for localisation files, with Localization bound to it, a fixed device
// language, and everything reset afterwards.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "game/base/localization.h"
#include "tests/support/scratch_folder.h"

namespace game::testing {

// Tests count its five entries and rely on their oddities: two keys that differ only in case, an
// empty Russian text and a translation holding a reference.
inline const char* kSmallTable = R"({"locales":[
  {"key":"score","english":"Score","russian":"Очки"},
  {"key":"on","english":"On","russian":"Вкл"},
  {"key":"empty_ru","english":"Only English","russian":""},
  {"key":"Score","english":"Capital","russian":"Заглавная"},
  {"key":"chain","english":"see #score","russian":"см. #score"}]})";

class LocalizationScratch {
 public:
  // A null file leaves the folder without a localisation file.
  explicit LocalizationScratch(const char* file = kSmallTable) {
    std::filesystem::create_directories(root / "assets");
    if (file) Write(file);
    resources = std::make_unique<eng::Resources>((root / "assets").string());
    Localization::Reset();
    Localization::Bind(resources.get());
    Localization::SetDeviceLanguageSource([this] { return language; });
  }
  ~LocalizationScratch() { Localization::Reset(); }
  // The language source captures this, so a copy would leave Localization reading the first
  // object's language.
  LocalizationScratch(const LocalizationScratch&) = delete;
  LocalizationScratch& operator=(const LocalizationScratch&) = delete;

  void Write(const std::string& text) const {
    // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    std::ofstream(root / "assets" / "Localization.json", std::ios::binary) << text;
  }
  void Remove() const { std::filesystem::remove(root / "assets" / "Localization.json"); }
  std::string FilePath() const { return (root / "assets" / "Localization.json").string(); }

  harness::ScratchFolder folder{"tanks_locale"};
  // Refers to the folder's own path, so the folder must be declared before it.
  const std::filesystem::path& root = folder.Path();
  std::unique_ptr<eng::Resources> resources;
  SystemLanguage language = SystemLanguage::English;
};

}  // namespace game::testing
