// Feeds one input to the localisation loader and the label pass. The input is the file text,
// optionally followed by a NUL byte and a label text (else the label is made of the file's
// first bytes). Beyond "no crash, no leak, no undefined behaviour" it checks that:
//  - a refused file leaves the table exactly as it was;
//  - every entry of the table sits under its own, non-empty key, and lookups return its texts;
//  - a label without '#' is left alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/base/localization.h"

namespace {

constexpr std::string_view kBaseline =
    R"({"locales":[{"key":"score","english":"Score","russian":"Очки"},)"
    R"({"key":"on","english":"On #score","russian":"Вкл"}]})";

struct Harness {
  Harness() {
    eng::log::SetQuiet(true);
    game::Localization::SetDeviceLanguageSource([this] { return language; });
  }
  eng::Services services;
  eng::ui::Canvas canvas{services, nullptr};
  eng::ui::Text& label = canvas.Root().Add<eng::ui::Text>("label");
  game::SystemLanguage language = game::SystemLanguage::English;
};

bool Same(const decltype(game::Localization::locales)& a,
          const decltype(game::Localization::locales)& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, locale] : a) {
    const auto it = b.find(key);
    if (it == b.end() || it->second.english != locale.english ||
        it->second.russian != locale.russian)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  using game::Localization;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view file = input.substr(0, split);
  const std::string_view labelText =
      split == std::string_view::npos ? input.substr(0, 64) : input.substr(split + 1);

  if (Localization::LoadFromText(kBaseline) != Localization::LoadStatus::Loaded) __builtin_trap();
  const auto before = Localization::locales;
  const Localization::LoadStatus status = Localization::LoadFromText(file, "fuzz");
  if (status == Localization::LoadStatus::Refused && !Same(before, Localization::locales))
    __builtin_trap();

  for (const auto& [key, locale] : Localization::locales) {
    if (key.empty() || locale.key != key) __builtin_trap();
    if (Localization::GetText(key, game::SystemLanguage::Russian) != locale.russian ||
        Localization::GetText(key, game::SystemLanguage::Belarusian) != locale.english)
      __builtin_trap();
  }

  h.language = size % 2 ? game::SystemLanguage::Russian : game::SystemLanguage::English;
  h.label.text = std::string(labelText);
  (void)Localization::GetText(labelText);
  Localization::UpdateTexts(h.canvas);
  if (labelText.find('#') == std::string_view::npos && h.label.text != labelText) __builtin_trap();
  return 0;
}
