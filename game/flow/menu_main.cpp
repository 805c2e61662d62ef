/*
 * Runs the main menu scene: it prepares texts, widgets and the lobby listener once, then reacts to
 * clicks and to a short per-frame step. The option and page handlers change GameData or the
 * current page first and then redraw from it, so the labels are a view of that state and hold none
 * of their own. Panel changes go through one helper that also moves the focus and the preview
 * tank. Starting a level or hosting a game fills GameData, stops the listener and only then loads
 * the level scene, which gets its instructions from that shared data. Texts must be loaded before
 * a label or list is filled.
 */
#include "game/flow/menu_main.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/actors/tank_controller.h"
#include "game/base/bot_choice.h"
#include "game/base/game_data.h"
#include "game/base/language_choice.h"
#include "game/base/localization.h"
#include "game/base/nickname.h"
#include "game/flow/menu_parts.h"
#include "game/flow/native_dialog.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/support/ad_banner.h"

namespace game {

using namespace menu_parts;

namespace {

constexpr const char* kLevelScene = "LevelLoader";
// The mode drop-down's choices, in order; what they show is translated.
constexpr int kCooperativeChoice = 1;
constexpr const char* kMapTitlePrefix = "map_";
constexpr const char* kLoopback = "127.0.0.1";
// The rating prompt's rate answer: the store page, and the prompt never again once it opened.
// A page that does not open leaves the prompt on, so it can come again in a later run.
void RateGame(eng::Platform& platform, const std::string& url) {
  if (url.empty()) {
    eng::log::Error("MainMenu: no store page is set; the game cannot be rated here");
    return;
  }
  if (!platform.OpenUrl(url)) return;  // the platform has said why
  GameData::showRateUsDialog = false;
  GameData::SaveSettings();
}

}  // namespace

// --- start -------------------------------------------------------------------------------------

void MainMenu::OnFirstFrame() {
  GetScene().GetTime().timeScale = 1;

  // Every panel is still active here, so the pass reaches every label; their texts as built
  // are kept for a later change of language.
  originals_.clear();
  // Only texts holding a '#' are kept, and they must be collected before the translation pass
  // below replaces what the labels show.
  if (auto* canvas = GetScene().System<eng::ui::Canvas>()) {
    for (eng::ui::Text* t : canvas->FindAll<eng::ui::Text>(/*includeInactive=*/true))
      if (t->GetText().find('#') != std::string::npos)
        originals_.push_back({t->GetRef(), t->GetText()});
  }
  if (auto* platform = GetScene().Service<eng::Platform>()) AdBanner::Load(&platform->Ads());
  LanguageChoice::Apply();
  // The texts have to be loaded before the pass over the labels and before the GetText calls
  // further down, FillChoices included.
  Localization::Load();
  Localization::UpdateTexts(GetScene());

  GameData::gamemode = GameData::GameMode::DEATHMATCH;

  lobbyManager = GetScene().Find<LobbyManager>(/*includeInactive=*/true);
  if (lobbyManager) {
    lobbyRef_ = lobbyManager->RefTo(lobbyManager);
    lobbyManager->OnLobbyUpdate.Subscribe(
        [this](const std::vector<Lobby>& lobbies) { OnLobbyUpdate(lobbies); }, this);
    // Both addresses are set before StartClient, so the client starts with them already in place.
    if (loopbackWithoutWindow && !GetScene().Service<eng::Window>()) {
      lobbyManager->listenAddress = kLoopback;
      lobbyManager->broadcastAddress = kLoopback;
    }
    lobbyManager->StartClient();
  } else {
    eng::log::Error("MainMenu: the scene has no LobbyManager; games nearby are not listed");
  }
  // The flag keeps the quit hook to one subscription and tells OnDestroy whether there is one to
  // remove.
  if (auto* runner = GetScene().Runner(); runner && !quitHooked_) {
    runner->OnQuit.Subscribe([this] { StopListening(); }, this);
    quitHooked_ = true;
  }

  SetShown(Menu, true);
  for (eng::ui::Element* p : {PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    SetShown(p, false);
  FocusOn(Menu);
  if (TankSkin) TankSkin->Object().SetActive(false);
  SetShown(lobbyItemTemplate, false);

  FillChoices();
  // A game lasts three minutes unless the host chooses otherwise (the list is filled by now).
  if (GameTimeMenu) GameTimeMenu->SetValueWithoutNotify(2);
  // The bot choices start from the last ones (none and normal at first).
  if (BotsMenu) BotsMenu->SetValueWithoutNotify(BotChoice::count);
  if (BotSkillMenu) BotSkillMenu->SetValueWithoutNotify(static_cast<int>(BotChoice::skill));

  // Progress comes before the level page, which reads lastLevel, and settings come before
  // UpdateTexts, which copies them into the sliders, toggles and nickname field.
  GameData::LoadProgress();
  UpdateLevelMenu();
  GameData::LoadSettings();
  UpdateTexts();
  // Run once by hand, because the mode list was filled without notifying: it sets the game mode to
  // match the list and shows or hides the map and time rows.
  if (GameModeMenu) OnChangeGameMode(GameModeMenu->Value());
}

// The quit callback holds a bare `this`, so it must be removed before the menu is gone.
void MainMenu::OnDestroy() {
  StopListening();
  if (auto* runner = GetScene().Runner(); runner && quitHooked_)
    runner->OnQuit.UnsubscribeAll(this);
}

// May be called repeatedly: the first call empties both the pointer and the reference, and a later
// one returns early. The local copy is taken before the clearing, since it is still needed to
// unsubscribe and stop the listener.
void MainMenu::StopListening() {
  LobbyManager* lobby = lobbyRef_.Get();
  lobbyManager = nullptr;
  lobbyRef_ = {};
  if (!lobby) return;
  lobby->OnLobbyUpdate.UnsubscribeAll(this);
  lobby->Stop();
}

void MainMenu::LoadLevelScene() {
  DetachCamera();
  if (auto* runner = GetScene().Runner()) runner->LoadScene(kLevelScene);
}

// --- panels ------------------------------------------------------------------------------------

eng::ui::Element* MainMenu::ShownPanel() const {
  // Returns the first active panel in this order, or null when none is active.
  for (eng::ui::Element* p : {Menu, PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    if (p && p->ActiveSelf()) return p;
  return nullptr;
}

// Shows the given panel and hides the other five, so two are never left open together. A null
// panel hides all six.
void MainMenu::ShowPanel(eng::ui::Element* panel, bool previewTank, bool coinLabel) {
  for (eng::ui::Element* p : {Menu, PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    SetShown(p, p == panel);
  if (TankSkin) TankSkin->Object().SetActive(previewTank);
  SetShown(CoinCountLabel, coinLabel);
  FocusOn(panel);
}

void MainMenu::FocusOn(eng::ui::Element* panel) {
  auto* canvas = GetScene().System<eng::ui::Canvas>();
  if (!canvas) return;
  eng::ui::FocusNavigator::ScopeOptions options;
  // The start panel gets no back action because there is nothing behind it; on the others, back
  // does the same as the Back button's handler.
  if (panel != Menu) options.back = [this] { OnBackClick(); };
  canvas->Navigator().SetScope(panel, std::move(options));
}

void MainMenu::OnPlayClick() {
  ShowPanel(PlayMenu, false, false);
}

void MainMenu::OnPlayTogetherClick() {
  ShowPanel(PlayTogetherMenu, false, false);
  // The list shown is the one heard so far; later updates bring it up to date.
  if (lobbyManager) OnLobbyUpdate(lobbyManager->lobbyList());
}

void MainMenu::OnLobbyMenuClick() {
  ShowPanel(LobbyMenu, false, false);
}

void MainMenu::OnOptionsClick() {
  ShowPanel(OptionsMenu, false, false);
}

void MainMenu::OnExitClick() {
  // Stopped here already; if the quit hook runs as well, its call finds an empty reference and
  // does nothing.
  StopListening();
  if (auto* runner = GetScene().Runner()) runner->Quit();
}

// The camera is freed from the tank before the tank is hidden. The volume, control and nickname
// handlers change GameData in memory only, so returning to the start panel is what saves them.
void MainMenu::OnBackClick() {
  DetachCamera();
  ShowPanel(Menu, false, true);
  GameData::SaveSettings();
}

// Undoes the parenting made by OnSkinsShopClick. Only direct children of the tank are looked at,
// and nothing happens when the camera is not among them.
void MainMenu::DetachCamera() {
  if (!TankSkin) return;
  for (eng::SceneObject* child : TankSkin->Object().Children())
    if (child->Get<eng::Camera>()) {
      child->SetParent(nullptr);
      // Leaves the loop at once, as SetParent has just changed the set of children being walked.
      return;
    }
}

// --- texts -------------------------------------------------------------------------------------

void MainMenu::UpdateTexts() {
  SetLabel(CoinCountLabel, std::to_string(GameData::coinCount));
  // The sliders and the nickname field are set without notifying, so a redraw does not come back
  // as an edit by the player.
  if (VolumeSlider) VolumeSlider->SetValueWithoutNotify(GameData::volume);
  if (MusicSlider) MusicSlider->SetValueWithoutNotify(GameData::musicVolume);
  SetLabel(ScoresToggle, Localization::GetText(GameData::hideInterface ? "on" : "off"));
  SetLabel(VibrationToggle, Localization::GetText(GameData::vibrateOnTouch ? "on" : "off"));
  SetLabel(PositionToggle, Localization::GetText(GameData::isRightHand ? "right" : "left"));
  if (NicknameInput) NicknameInput->SetTextWithoutNotify(GameData::nickname);
  SetLabel(ControlType, Localization::GetText(GameData::controlType == 0   ? "stick"
                                              : GameData::controlType == 1 ? "dpad"
                                                                           : "buttons"));
  if (LanguageLabel) {
    // An empty override means the system's language is followed, which is a third state beside
    // Russian and English.
    const auto choice = Localization::LanguageOverride();
    SetLabel(LanguageLabel,
             Localization::GetText(!choice                              ? "system"
                                   : *choice == SystemLanguage::Russian ? "russian"
                                                                        : "english"));
  }
  // Pages count from 0 with ten levels each: 50 levels give (50 - 1) / 10 = 4, the fifth page, and
  // 51 give 5. With no levels, -1 / 10 truncates to 0, so both arrows stay disabled.
  const int lastPage = (GameData::maxLevel - 1) / 10;
  if (PrevPage) PrevPage->SetInteractable(currentPage > 0);
  if (NextPage) NextPage->SetInteractable(currentPage < lastPage);
}

std::string MainMenu::MapTitle(const std::string& map) {
  const std::string key = kMapTitlePrefix + map;
  const std::string title = Localization::GetText(key);
  // GetText answers kUndefined for a key it lacks, which is the sign to fall back on the name:
  // without a "map_desert" entry, "desert" is shown as "Desert". Only a first letter from a to z
  // is changed.
  if (title != Localization::kUndefined) return title;
  std::string shown = map;  // a map without a title of its own: its name, capitalised
  if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
    shown[0] = static_cast<char>(shown[0] - 32);
  return shown;
}

void MainMenu::FillChoices() {
  // The choices keep their place when their texts change language.
  const auto refill = [](eng::ui::Dropdown* menu, const std::vector<std::string>& texts) {
    if (!menu) return;
    // The choice is read before ClearOptions and put back by index, so the order of the options
    // must be the same in every language.
    const int chosen = menu->Value();
    menu->ClearOptions();
    menu->AddOptions(texts);
    menu->SetValueWithoutNotify(chosen);
  };
  refill(GameModeMenu, {Localization::GetText("deathmatch"), Localization::GetText("cooperative")});
  std::vector<std::string> maps;
  for (const std::string& map : GameData::dm_levelNames) maps.push_back(MapTitle(map));
  refill(MapListMenu, maps);
  std::vector<std::string> times;
  for (int minutes = 1; minutes <= 10; ++minutes)
    times.push_back(std::to_string(minutes) + " " + Localization::GetText("minutes"));
  refill(GameTimeMenu, times);
  // "None" takes index 0, which makes the index of each entry equal to its number of bots;
  // OnStartLobbyClick and OnFirstFrame rely on that.
  std::vector<std::string> bots{Localization::GetText("botnone")};
  for (int n = 1; n <= BotChoice::kMaxBots; ++n) bots.push_back(std::to_string(n));
  refill(BotsMenu, bots);
  refill(BotSkillMenu, {Localization::GetText("easy"), Localization::GetText("normal"),
                        Localization::GetText("hard")});
}

void MainMenu::RetranslateLabels() {
  // Each label gets its built text back before it is translated, since by now it holds words of
  // the previous language and no key. A label that no longer exists yields null and is passed
  // over.
  for (const Original& o : originals_)
    if (auto* label = dynamic_cast<eng::ui::Text*>(o.label.Get())) {
      label->SetText(o.text);
      Localization::UpdateText(*label);
    }
  FillChoices();
  // Follows the loop above, which may have put a built text back on a label whose value is set
  // from GameData.
  UpdateTexts();
  UpdateLevelMenu();
  // A closed shop can wait, because opening it runs UpdateSkins anyway.
  if (SkinsShop && SkinsShop->ActiveSelf()) UpdateSkins();
}

// --- options -----------------------------------------------------------------------------------

void MainMenu::OnVolumeChanged(float value) {
  GameData::volume = value;
}

void MainMenu::OnMusicVolumeChanged(float value) {
  GameData::musicVolume = value;
}

void MainMenu::OnControlTypeChange() {
  // Steps 0, 1, 2 and back to 0, the three values UpdateTexts names stick, dpad and buttons.
  GameData::controlType = GameData::controlType + 1 > 2 ? 0 : GameData::controlType + 1;
  UpdateTexts();
}

void MainMenu::OnHandChange() {
  GameData::isRightHand = !GameData::isRightHand;
  UpdateTexts();
}

void MainMenu::OnScoresToggle() {
  GameData::hideInterface = !GameData::hideInterface;
  UpdateTexts();
}

void MainMenu::OnVibrationToggle() {
  GameData::vibrateOnTouch = !GameData::vibrateOnTouch;
  UpdateTexts();
}

void MainMenu::OnLanguageChange() {
  const auto choice = Localization::LanguageOverride();
  if (!choice)
    Localization::SetLanguageOverride(SystemLanguage::English);
  else if (*choice == SystemLanguage::English)
    Localization::SetLanguageOverride(SystemLanguage::Russian);
  else
    Localization::SetLanguageOverride(std::nullopt);
  // The language is saved at once and does not wait for OnBackClick as the other options do.
  LanguageChoice::Save();
  RetranslateLabels();
}

void MainMenu::OnNicknameEdit(const std::string& nickname) {
  GameData::nickname = CleanNickname(nickname);
  // Shows the player the cleaned name that was really stored; without notifying, this does not
  // call the edit handler again.
  if (NicknameInput) NicknameInput->SetTextWithoutNotify(GameData::nickname);
}

// --- level pages -------------------------------------------------------------------------------

void MainMenu::UpdateLevelMenu() {
  for (int k = 0; k < 10; ++k) {
    eng::ui::Text* label = Level[k];
    if (!label) continue;
    // Level numbers start at 1: on page index 2 the button with k = 3 stands for 10 * 2 + 3 + 1 =
    // 24.
    const int n = 10 * currentPage + k + 1;
    auto* button = dynamic_cast<eng::ui::Button*>(label->Parent());
    const bool exists = n <= GameData::maxLevel;
    // Three cases follow. With lastLevel 23, level 24 keeps its number but is disabled under a
    // padlock, level 23 can be pressed, and a number above maxLevel leaves a blank, disabled
    // button without a padlock.
    const bool reached = exists && GameData::lastLevel >= n;
    label->SetText(exists ? std::to_string(n) : "");
    if (button) button->SetInteractable(reached);
    SetShown(LevelLock[k], exists && !reached);
  }
  // Rounds up, so 51 levels make (51 + 9) / 10 = 6 pages; at least one page is reported even
  // without levels.
  const int pages = std::max(1, (GameData::maxLevel + 9) / 10);
  SetLabel(PageLabel, std::to_string(currentPage + 1) + " / " + std::to_string(pages));
}

void MainMenu::OnNextPageClick() {
  // The same last-page limit as in UpdateTexts, checked again here so that currentPage stays in
  // range however the handler is called.
  if (currentPage >= (GameData::maxLevel - 1) / 10) return;
  ++currentPage;
  UpdateLevelMenu();
  UpdateTexts();
}

void MainMenu::OnPrevPageClick() {
  if (currentPage <= 0) return;
  --currentPage;
  UpdateLevelMenu();
  UpdateTexts();
}

void MainMenu::OnChoiseLevel(int level) {
  StopListening();
  GameData::gamemode = GameData::GameMode::SINGLE;
  GameData::isMultiplayer = false;
  GameData::isHost = false;
  // `level` is the button's place on the page, from 1 to 10, not the level's number: 4 on page
  // index 2 gives 24, matching the label set in UpdateLevelMenu. The cap keeps the result within
  // maxLevel.
  GameData::currentLevel = std::min(level + 10 * currentPage, GameData::maxLevel);
  LoadLevelScene();
}

// --- creating a multiplayer game ---------------------------------------------------------------

void MainMenu::OnChangeGameMode(int option) {
  // Co-operative needs the drop-down to exist and to really have that entry; anything else falls
  // back to deathmatch.
  bool cooperative = false;
  if (GameModeMenu)
    cooperative =
        option == kCooperativeChoice && option < static_cast<int>(GameModeMenu->Options().size());
  GameData::gamemode =
      cooperative ? GameData::GameMode::COOPERATIVE : GameData::GameMode::DEATHMATCH;
  // Map and game time are chosen for a deathmatch only, so their labels and lists vanish together
  // in co-operative mode.
  for (eng::ui::Element* e : {MapListLabel, static_cast<eng::ui::Element*>(MapListMenu),
                              GameTimeLabel, static_cast<eng::ui::Element*>(GameTimeMenu)})
    SetShown(e, !cooperative);
}

void MainMenu::OnStartLobbyClick() {
  if (GameData::gamemode == GameData::GameMode::DEATHMATCH) {
    // A deathmatch needs a map: with none listed there is nothing to host.
    // The map's own name goes on the wire; the list shows its title.
    const int chosen = MapListMenu ? MapListMenu->Value() : -1;
    const auto& maps = GameData::dm_levelNames;
    const std::string map = chosen >= 0 && chosen < static_cast<int>(maps.size())
                                ? maps[static_cast<std::size_t>(chosen)]
                                : std::string();
    // Refused before StopListening and before the hosting flags are set, so the menu carries on as
    // it was.
    if (map.empty()) {
      eng::log::Error("MainMenu: no deathmatch map to host (Levels/LevelList is empty)");
      return;
    }
    GameData::mp_currentLevel = map;
  } else {
    // Any mode other than deathmatch is hosted as co-operative, starting from level 0 and with a
    // fixed name in place of a map.
    GameData::gamemode = GameData::GameMode::COOPERATIVE;
    GameData::mp_currentLevel = kCooperativeLevel;
    GameData::currentLevel = 0;
  }
  StopListening();
  // List index to seconds: the entries start at one minute, so index 2 gives (2 + 1) * 60 = 180.
  // Without the list the game lasts 60 seconds.
  GameData::dm_gameTime = static_cast<float>(((GameTimeMenu ? GameTimeMenu->Value() : 0) + 1) * 60);
  // Clamped because the value is used as a count and, below, cast to an enum. Without the lists
  // the result is no bots and skill 1, the "normal" entry.
  BotChoice::count = std::clamp(BotsMenu ? BotsMenu->Value() : 0, 0, BotChoice::kMaxBots);
  BotChoice::skill =
      static_cast<BotSkill>(std::clamp(BotSkillMenu ? BotSkillMenu->Value() : 1, 0, 2));
  GameData::isMultiplayer = true;
  GameData::isHost = true;
  LoadLevelScene();
}

// --- every frame -------------------------------------------------------------------------------

void MainMenu::OnFrame() {
  const float dt = GetScene().GetTime().deltaTime;
  // Without a store page to open, the rate answer could do nothing: no prompt then.
  if (GameData::gameTime > dialogShowTime && !wasDialogShown && GameData::showRateUsDialog &&
      !GameData::storeUrl.empty()) {
    // Counts only frames in which every condition above holds. The delay must be exceeded, not
    // just met: with a delay of 2 and frames of 0.5 seconds, the prompt comes on the fifth.
    dialogTimer += dt;
    if (dialogTimer > dialogShowDelay) {
      ShowRateUsDialog();
      dialogTimer = 0;
    }
  }
  // The tank climbs steadily, scaled by frame time to be independent of the frame rate. In the
  // shop the camera is its child and travels along, so the tank keeps its place in the view.
  if (TankSkin) {
    eng::SceneObject& tank = TankSkin->Object();
    eng::Vec3 p = tank.Position();
    p.y += tankSpeed * dt;
    tank.SetPosition(p);
  }
}

void MainMenu::ShowRateUsDialog() {
  // Set first, and static, so the prompt is tried once per run even if the menu scene is entered
  // again or there is no platform.
  wasDialogShown = true;
  auto* platform = GetScene().Service<eng::Platform>();
  if (!platform) return;
  // The url is copied into the callback, but the platform is held by pointer and must outlive the
  // dialog. "Later" passes an empty callback rather than none, since a button without one is left
  // out; it changes nothing, so a later run may ask again.
  NativeDialog::Show(
      GetScene(), Localization::GetText("rateUsTitle"), Localization::GetText("rateUsMessage"),
      Localization::GetText("rateUsOk"),
      [platform, url = GameData::storeUrl] { RateGame(*platform, url); },
      Localization::GetText("rateUsNever"),
      [] {
        GameData::showRateUsDialog = false;
        GameData::SaveSettings();
      },
      Localization::GetText("rateUsLater"), [] {});
}

}  // namespace game
