#pragma once
// Small helpers the main menu's files share.
#include <string>

#include "engine/ui/element.h"
#include "engine/ui/text.h"

namespace game::menu_parts {

// A lobby's data names the co-operative game so; the menu's drop-down says "Cooperative".
inline constexpr const char* kCooperativeLevel = "cooperative";

inline void SetShown(eng::ui::Element* e, bool on) {
  if (e) e->SetActive(on);
}

inline void SetLabel(eng::ui::Text* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

inline bool ActiveIn(const eng::ui::Element* e) {
  return e && !e->IsDestroyed() && e->ActiveInHierarchy();
}

// The part of a lobby's data before its first ';' (all of it when there is none).
inline std::string LevelField(const std::string& data) {
  return data.substr(0, data.find(';'));
}

}  // namespace game::menu_parts
