/*
 * Works out lobby places and draws the marks that tell players apart. The badge and the tint both
 * take their colour from PlayerColour, so they agree for the same number. Nothing is stored here:
 * the badge lives as a child of the label and is found again by its name on the next call.
 */
#include "game/actors/player_mark.h"

#include <algorithm>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/support/player_colours.h"

namespace game {

namespace {

constexpr float kBadgeSize = 40;  // canvas units
constexpr float kBadgeGap = 10;
constexpr float kTintShare = 0.45f;

}  // namespace

int FirstFreeLobbySlot(const std::vector<int>& taken, int count) {
  // Entries outside the row, such as -1, match no slot: taken {0, 2, -1} with count 4 gives 1.
  for (int slot = 0; slot < count; ++slot)
    if (std::find(taken.begin(), taken.end(), slot) == taken.end()) return slot;
  return count;
}

float LobbySlotX(int slot, int count, float spacing) {
  // The row is centred on 0: four places 3 apart stand at -4.5, -1.5, 1.5 and 4.5.
  return spacing * (static_cast<float>(slot) - static_cast<float>(std::max(count, 1) - 1) * 0.5f);
}

void ShowPlayerBadge(eng::ui::Text& label, int number) {
  auto* badge = label.Find<eng::ui::Image>("Badge");
  if (!badge) {
    badge = &label.Add<eng::ui::Image>("Badge");
    badge->cornerRadius = kBadgeSize / 2;
    badge->rect = eng::ui::RectTransform::At({0.5f, 0.5f}, {kBadgeSize, kBadgeSize});
    auto& digit = badge->Add<eng::ui::Text>("Number", "", 28);
    digit.rect = eng::ui::RectTransform::Stretch();
    digit.align = eng::ui::HAlign::Center;
    digit.verticalAlign = eng::ui::VAlign::Middle;
    digit.bold = true;
    digit.wrap = false;
    digit.color = {0.08f, 0.08f, 0.1f, 1};  // dark on every colour of the palette
  }
  badge->SetActive(number > 0);
  if (number <= 0) return;
  badge->color = PlayerColour(number);
  if (auto* digit = badge->Find<eng::ui::Text>("Number")) digit->SetText(std::to_string(number));
  // Left of the name's letters, wherever the centred name ends.
  const float scale = label.GetCanvas() ? label.GetCanvas()->ScaleFactor() : 1.0f;
  // Dividing by the scale gives canvas units: ink 200 wide at scale 2 has a half of 50, so the
  // badge's centre goes to -(50 + 10 + 20) = -80.
  const float half = label.text.empty() || scale <= 0 ? 0 : label.InkRect().width / scale / 2;
  badge->rect.anchoredPosition = {-(half + kBadgeGap + kBadgeSize / 2), 0};
}

eng::Color SharedSkinTint(eng::Color skin, int number) {
  const eng::Color mark = PlayerColour(number);
  // A channel of 0.2 mixed towards 1.0 becomes 0.2 + 0.8 * 0.45 = 0.56.
  const auto mix = [](float a, float b) { return a + (b - a) * kTintShare; };
  return {mix(skin.r, mark.r), mix(skin.g, mark.g), mix(skin.b, mark.b), skin.a};
}

}  // namespace game
