/*
 * Converts language codes to SystemLanguage values and back by linear search of one shared table,
 * so a language added there works in both directions.
 */
#include "game/base/system_language.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace game {

namespace {
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 8> kCodes{{
    {SystemLanguage::English, "en"},
    {SystemLanguage::Russian, "ru"},
    {SystemLanguage::Ukrainian, "uk"},
    {SystemLanguage::Belarusian, "be"},
    {SystemLanguage::Kazakh, "kk"},
    {SystemLanguage::German, "de"},
    {SystemLanguage::French, "fr"},
    {SystemLanguage::Spanish, "es"},
}};
}  // namespace

SystemLanguage LanguageFromCode(std::string_view code) {
  // "ru-RU" is cut to "ru"; a code without a separator stays whole, so "rus" matches nothing and
  // gives Other.
  const std::size_t end = code.find_first_of("-_");
  if (end != std::string_view::npos) code = code.substr(0, end);
  std::string lower(code);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [language, known] : kCodes)
    if (lower == known) return language;
  return SystemLanguage::Other;
}

std::string_view LanguageCode(SystemLanguage language) {
  for (const auto& [known, code] : kCodes)
    if (known == language) return code;
  return {};
}

}  // namespace game
