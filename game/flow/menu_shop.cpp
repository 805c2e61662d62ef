// The main menu's skin shop: the shown skin on the preview tank, buying and using it.
#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_parts.h"

namespace game {

using namespace menu_parts;

namespace {
constexpr eng::Color kPriceInReach{1, 0.8f, 0.25f, 1};
constexpr eng::Color kPriceOutOfReach{0.95f, 0.38f, 0.34f, 1};
}  // namespace

void MainMenu::OnSkinsShopClick() {
  if (TankSkin) {
    // Making the camera a child of the tank lets it follow the tank's constant climb in OnFrame;
    // DetachCamera ends this on the way out.
    if (auto* camera = eng::Camera::Main(GetScene())) {
      eng::SceneObject& rig = camera->Object();
      rig.SetParent(&TankSkin->Object());
      // Upright, the card is under the tank rather than beside it.
      const auto* canvas = GetScene().System<eng::ui::Canvas>();
      const bool portrait = canvas && canvas->IsPortrait();
      // With the default offsets the camera sits 1.6 to the right of the tank, which puts the tank
      // left of centre, or in portrait 1.2 below it, which puts the tank above centre.
      rig.SetPosition(TankSkin->Object().Position() +
                      (portrait ? skinShopPortraitCameraOffset : skinShopCameraOffset));
    }
  }
  const auto& skins = GameData::skinsData.skins;
  // Opens the shop on the skin in use. If no name matches, the index stays as it was and
  // UpdateSkins clamps it.
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (skins[i].name == GameData::currentSkin) {
      currentSkin = static_cast<int>(i);
      break;
    }
  SetShown(Menu, false);
  SetShown(PlayMenu, false);
  SetShown(PlayTogetherMenu, false);
  SetShown(OptionsMenu, false);
  SetShown(LobbyMenu, false);  // one panel at a time
  SetShown(SkinsShop, true);
  if (TankSkin) TankSkin->Object().SetActive(true);
  SetShown(CoinCountLabel, true);
  FocusOn(SkinsShop);
  UpdateSkins();
}

void MainMenu::UpdateSkins() {
  auto& skins = GameData::skinsData.skins;
  if (skins.empty()) return;
  currentSkin = std::clamp(currentSkin, 0, static_cast<int>(skins.size()) - 1);
  const SkinsData::SkinData& s = skins[static_cast<std::size_t>(currentSkin)];
  if (TankSkin) {
    // A skin that fails to load leaves the tank with the one it had. The type is written with its
    // namespace because the member of the same name hides it here.
    if (auto loaded = game::TankSkin::Load(GameData::GetResources(), "Skins/" + s.name))
      TankSkin->skin = *loaded;
    TankSkin->LoadSkin();
  }
  std::string shown = s.name;
  // "DesertSkin" becomes "Desert" and the key below "skin_desert". A name that is just "Skin" is
  // left whole, so the label is never emptied.
  if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, "Skin") == 0)
    shown.resize(shown.size() - 4);
  // Its title in the player's language ("skin_desert"), else the asset's name.
  std::string titleKey = "skin_" + shown;
  for (char& c : titleKey) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const std::string title = Localization::GetText(titleKey);
  SetLabel(skinNameLabel, title != Localization::kUndefined ? title : shown);
  bool iconShown = true, enabled = true;
  std::string price = std::to_string(s.cost);
  const char* key = "buyskin";
  // The order matters: the skin in use is also a bought one, and a bought one must not be judged
  // by its price. What falls through all three can be bought, including when the coins equal the
  // cost exactly.
  if (s.name == GameData::currentSkin) {
    iconShown = false, enabled = false, price.clear(), key = "currentskin";
  } else if (s.isBought) {
    iconShown = false, enabled = true, price.clear(), key = "changeskin";
  } else if (GameData::coinCount < s.cost) {
    // Out of reach for now: the price in red and the button says why, unlike the skin in use.
    enabled = false, key = "notenoughcoins";
  }
  SetShown(TankCostIcon, iconShown);
  SetLabel(TankCostText, price);
  if (TankCostText)
    TankCostText->color = GameData::coinCount < s.cost ? kPriceOutOfReach : kPriceInReach;
  if (SkinUseButton) {
    SkinUseButton->Label().SetText(Localization::GetText(key));
    SkinUseButton->SetInteractable(enabled);
  }
}

void MainMenu::OnNextSkinClick() {
  const int count = static_cast<int>(GameData::skinsData.skins.size());
  if (count == 0) return;
  // Wraps round at the end: with 5 skins, index 4 is followed by 0, and OnPrevSkinClick goes from
  // 0 to 4.
  currentSkin = currentSkin + 1 >= count ? 0 : currentSkin + 1;
  UpdateSkins();
}

void MainMenu::OnPrevSkinClick() {
  const int count = static_cast<int>(GameData::skinsData.skins.size());
  if (count == 0) return;
  currentSkin = currentSkin - 1 < 0 ? count - 1 : currentSkin - 1;
  UpdateSkins();
}

void MainMenu::OnUseSkinClick() {
  auto& skins = GameData::skinsData.skins;
  if (currentSkin < 0 || currentSkin >= static_cast<int>(skins.size())) return;
  SkinsData::SkinData& s = skins[static_cast<std::size_t>(currentSkin)];
  // A bought skin is simply put on. Otherwise it is paid for, put on and marked as bought in one
  // go, and UpdateTexts refreshes the coin label. With too few coins neither branch runs.
  if (s.isBought) {
    GameData::currentSkin = s.name;
  } else if (GameData::coinCount >= s.cost) {
    GameData::coinCount -= s.cost;
    GameData::currentSkin = s.name;
    s.isBought = true;
    UpdateTexts();
  }
  UpdateSkins();
  // Saved after the coins, the ownership and the current skin have all changed, so the three are
  // stored in step.
  GameData::SaveProgress();
}

}  // namespace game
