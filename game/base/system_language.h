#pragma once
// The language of the device (or the one the player picked), as the text lookup sees it. Only
// Russian has texts of its own; every other language reads the English ones, so the list names
// the neighbours that a player might expect to be treated like Russian, and a few common others.
#include <string_view>

namespace game {

enum class SystemLanguage {
  English,
  Russian,
  Ukrainian,
  Belarusian,
  Kazakh,
  German,
  French,
  Spanish,
  Other,
};

// From a language code as the platform gives it ("ru", "RU", "ru-RU", "ru_RU"): only the part
// before a '-' or '_' counts, case is ignored. Unknown or empty codes are Other.
SystemLanguage LanguageFromCode(std::string_view code);
// The two-letter code of a known language; "" for Other.
std::string_view LanguageCode(SystemLanguage language);

}  // namespace game
