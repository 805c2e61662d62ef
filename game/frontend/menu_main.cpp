/*
 * Runs the main menu scene: switches between its panels, edits the settings, sells and fits tank
 * skins, lists games heard on the network, and hands the chosen game to the level scene. The
 * handlers communicate through GameData: each way into a game stops the lobby listener, writes
 * mode, role and level or address there, and then calls LoadLevelScene. The first frame must
 * record the untranslated labels before translating them, and load stored progress and settings
 * before the texts that show them are filled. After that, handlers change GameData and call an
 * update method that redraws the labels from it. The frame step drives the rating prompt, the
 * moving preview tank and keyboard selection.
 */
#include "game/frontend/menu_main.h"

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
#include "game/core/game_data.h"
#include "game/frontend/ad_banner.h"
#include "game/frontend/localization.h"
#include "game/frontend/native_dialog.h"
#include "game/multiplayer/lobby_manager.h"

namespace game {

namespace {

constexpr const char* kLevelScene = "LevelLoader";
constexpr const char* kCooperativeOption = "Cooperative";
constexpr const char* kCooperativeLevel = "cooperative";
constexpr const char* kLoopback = "127.0.0.1";
// The player's language choice in the settings store: "en", "ru", or absent for the device's.
constexpr const char* kLanguageKey = "Language";

// Must run before the first translation pass. A stored value other than the two codes leaves the
// override as it was.
void LoadLanguageChoice() {
  auto* store = GameData::Store();
  if (!store) return;
  const std::string code = store->GetString(kLanguageKey, "");
  if (code == "en")
    Localization::SetLanguageOverride(SystemLanguage::English);
  else if (code == "ru")
    Localization::SetLanguageOverride(SystemLanguage::Russian);
}

// Writes the choice to its own key as soon as it changes, so it does not wait for the settings
// save done by the Back button.
void SaveLanguageChoice() {
  auto* store = GameData::Store();
  if (!store) return;
  const auto choice = Localization::LanguageOverride();
  store->SetString(kLanguageKey, !choice ? "" : *choice == SystemLanguage::Russian ? "ru" : "en");
}

// The rating prompt's rate answer: the store page, and the prompt never again once it opened.
// A page that does not open leaves the prompt on, so it can come again in a later run.
void RateGame(eng::Platform& platform, const std::string& url) {
  // Both failure paths return before showRateUsDialog is cleared; the flag changes, and is saved,
  // after the page has opened.
  if (url.empty()) {
    eng::log::Error("MainMenu: no store page is set; the game cannot be rated here");
    return;
  }
  if (!platform.OpenUrl(url)) return;  // the platform has said why
  GameData::showRateUsDialog = false;
  GameData::SaveSettings();
}

// The selected element under keyboard control is drawn brighter than a hovered one.
constexpr eng::Color kSelectedTint{1.45f, 1.45f, 1.45f, 1};
// White multiplies a button's colours by one, so setting it removes the selection tint.
constexpr eng::Color kNormalTint{1, 1, 1, 1};

void SetShown(eng::ui::Element* e, bool on) {
  if (e) e->SetActive(on);
}

void SetLabel(eng::ui::Text* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

// Tests the destroyed mark as well as the pointer, and the whole parent chain rather than the
// element's own flag.
bool ActiveIn(const eng::ui::Element* e) {
  return e && !e->IsDestroyed() && e->ActiveInHierarchy();
}

// The part of a lobby's data before its first ';' (all of it when there is none).
std::string LevelField(const std::string& data) {
  // When there is no ';', find gives npos and substr then takes the whole string. "cooperative;2"
  // and "cooperative" both give "cooperative".
  return data.substr(0, data.find(';'));
}

}  // namespace

// --- start -------------------------------------------------------------------------------------

void MainMenu::OnFirstFrame() {
  // The menu can be entered from a level whose time is frozen. The prompt timer and the preview
  // tank both use scaled time and would stand still without this.
  GetScene().GetTime().timeScale = 1;

  // Every panel is still active here, so the pass reaches every label; their texts as built
  // are kept for a later change of language.
  originals_.clear();
  // Labels whose text has a '#' hold a localisation key. Translation overwrites that key, so
  // RetranslateLabels could not work without these copies.
  if (auto* canvas = GetScene().System<eng::ui::Canvas>()) {
    for (eng::ui::Text* t : canvas->FindAll<eng::ui::Text>(/*includeInactive=*/true))
      if (t->GetText().find('#') != std::string::npos)
        originals_.push_back({t->GetRef(), t->GetText()});
  }
  if (auto* platform = GetScene().Service<eng::Platform>()) AdBanner::Load(&platform->Ads());
  // The order counts: the language choice decides what the lookups return, and the table must be
  // loaded before the labels are translated.
  LoadLanguageChoice();
  Localization::Load();
  Localization::UpdateTexts(GetScene());

  // Default for a scene without a mode list; with one, OnChangeGameMode at the end of this method
  // sets the mode from the selected option.
  GameData::gamemode = GameData::GameMode::DEATHMATCH;

  lobbyManager = GetScene().Find<LobbyManager>(/*includeInactive=*/true);
  if (lobbyManager) {
    // Kept beside the raw pointer so that StopListening, which also runs while the scene is being
    // torn down, goes through the reference.
    lobbyRef_ = lobbyManager->RefTo(lobbyManager);
    lobbyManager->OnLobbyUpdate.Subscribe(
        [this](const std::vector<Lobby>& lobbies) { OnLobbyUpdate(lobbies); }, this);
    // Runs without a window can be kept to this machine. The addresses have to be set before
    // StartClient below.
    if (loopbackWithoutWindow && !GetScene().Service<eng::Window>()) {
      lobbyManager->listenAddress = kLoopback;
      lobbyManager->broadcastAddress = kLoopback;
    }
    lobbyManager->StartClient();
  } else {
    eng::log::Error("MainMenu: the scene has no LobbyManager; games nearby are not listed");
  }
  // quitHooked_ prevents a second subscription and tells OnDestroy whether there is one to remove.
  if (auto* runner = GetScene().Runner(); runner && !quitHooked_) {
    runner->OnQuit.Subscribe([this] { StopListening(); }, this);
    quitHooked_ = true;
  }

  // Panels are hidden after the translation pass above, which relies on their being active.
  SetShown(Menu, true);
  for (eng::ui::Element* p : {PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    SetShown(p, false);
  if (TankSkin) TankSkin->Object().SetActive(false);
  SetShown(lobbyItemTemplate, false);

  if (MapListMenu) {
    MapListMenu->ClearOptions();
    MapListMenu->AddOptions(GameData::dm_levelNames);
  }
  // A list already filled by the layout is kept, selection included.
  if (GameTimeMenu && GameTimeMenu->Options().empty()) {
    for (int minutes = 1; minutes <= 10; ++minutes)
      GameTimeMenu->AddOption(std::to_string(minutes) + " " + Localization::GetText("minutes"));
    // Index 2 is the third option, 3 minutes; OnStartLobbyClick turns it into (2 + 1) * 60 = 180
    // seconds.
    GameTimeMenu->SetValueWithoutNotify(2);
  }

  // Stored values are read before the widgets that display them are refreshed: progress before the
  // level buttons, settings before the toggles and sliders.
  GameData::LoadProgress();
  UpdateLevelMenu();
  GameData::LoadSettings();
  UpdateTexts();
  // Applies the initial selection as if it had been picked, so the mode and the visibility of the
  // map and time lists agree with it.
  if (GameModeMenu) OnChangeGameMode(GameModeMenu->Value());
}

// Removes both subscriptions that capture this menu, so neither the lobby manager nor the runner
// calls into it once it is gone.
void MainMenu::OnDestroy() {
  StopListening();
  if (auto* runner = GetScene().Runner(); runner && quitHooked_)
    runner->OnQuit.UnsubscribeAll(this);
}

// Can be called repeatedly: the quit hook, OnDestroy and the ways into a game all come here. The
// members are cleared first, so a later call finds no lobby and returns. Callers that need data
// from lobbyManager must copy it beforehand.
void MainMenu::StopListening() {
  LobbyManager* lobby = lobbyRef_.Get();
  lobbyManager = nullptr;
  lobbyRef_ = {};
  if (!lobby) return;
  lobby->OnLobbyUpdate.UnsubscribeAll(this);
  lobby->Stop();
}

void MainMenu::LoadLevelScene() {
  // The camera may still hang under the preview tank if the shop was the last panel open.
  DetachCamera();
  if (auto* runner = GetScene().Runner()) runner->LoadScene(kLevelScene);
}

// --- panels ------------------------------------------------------------------------------------

eng::ui::Element* MainMenu::ShownPanel() const {
  // Looks at each panel's own active flag and returns the first one set, or null when none is.
  for (eng::ui::Element* p : {Menu, PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    if (p && p->ActiveSelf()) return p;
  return nullptr;
}

// Shows one panel and hides the other five; passing null would hide all six. previewTank and
// coinLabel control the two items that live outside the panels.
void MainMenu::ShowPanel(eng::ui::Element* panel, bool previewTank, bool coinLabel) {
  for (eng::ui::Element* p : {Menu, PlayMenu, PlayTogetherMenu, LobbyMenu, OptionsMenu, SkinsShop})
    SetShown(p, p == panel);
  if (TankSkin) TankSkin->Object().SetActive(previewTank);
  SetShown(CoinCountLabel, coinLabel);
  // The selection belonged to the panel just left, so its tint is taken off.
  Highlight(nullptr);
}

void MainMenu::OnPlayClick() {
  ShowPanel(PlayMenu, false, false);
}

void MainMenu::OnPlayTogetherClick() {
  // The panel has to be shown first, because OnLobbyUpdate returns early while it is hidden.
  ShowPanel(PlayTogetherMenu, false, false);
  // The list shown is the one heard so far; later updates rebuild it.
  if (lobbyManager) OnLobbyUpdate(lobbyManager->lobbyList());
}

void MainMenu::OnLobbyMenuClick() {
  ShowPanel(LobbyMenu, false, false);
}

void MainMenu::OnOptionsClick() {
  ShowPanel(OptionsMenu, false, false);
}

void MainMenu::OnSkinsShopClick() {
  // Hanging the camera under the tank makes it travel with the tank, which OnFrame keeps moving.
  // DetachCamera undoes this on the way out.
  if (TankSkin) {
    if (auto* camera = eng::Camera::Main(GetScene())) {
      eng::SceneObject& rig = camera->Object();
      rig.SetParent(&TankSkin->Object());
      rig.SetPosition(TankSkin->Object().Position() + skinShopCameraOffset);
    }
  }
  const auto& skins = GameData::skinsData.skins;
  // Opens the shop on the skin in use. The member currentSkin is the index being browsed, while
  // GameData::currentSkin is the name of the one worn. If no name matches, the earlier index stays
  // and UpdateSkins clamps it.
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
  Highlight(nullptr);
  // Comes last, since it loads the browsed skin onto the tank and sets the price and button for
  // it.
  UpdateSkins();
}

void MainMenu::OnExitClick() {
  // Stops the listener here already; the quit hook's own call then finds nothing left to stop.
  StopListening();
  if (auto* runner = GetScene().Runner()) runner->Quit();
}

void MainMenu::OnBackClick() {
  // Done before ShowPanel switches the tank off, so the camera is no longer a child of an inactive
  // object.
  DetachCamera();
  ShowPanel(Menu, false, true);
  // The option handlers change GameData in memory; leaving the panel is what stores their changes.
  GameData::SaveSettings();
}

// Finds the camera by its component among the tank's direct children. It returns right after
// reparenting, so the loop does not go on over a child list it has just changed. Does nothing when
// the camera is not attached.
void MainMenu::DetachCamera() {
  if (!TankSkin) return;
  for (eng::SceneObject* child : TankSkin->Object().Children())
    if (child->Get<eng::Camera>()) {
      child->SetParent(nullptr);
      return;
    }
}

// --- texts -------------------------------------------------------------------------------------

void MainMenu::UpdateTexts() {
  // Writes the current GameData values into the widgets. Sliders and the name field use the
  // WithoutNotify setters, so a refresh is not taken for an edit by the player.
  SetLabel(CoinCountLabel, std::to_string(GameData::coinCount));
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
    const auto choice = Localization::LanguageOverride();
    SetLabel(LanguageLabel,
             Localization::GetText(!choice                              ? "system"
                                   : *choice == SystemLanguage::Russian ? "russian"
                                                                        : "english"));
  }
  // Pages count from 0 and hold ten levels: 30 levels give (30 - 1) / 10 = 2 as the last page, 31
  // give 3.
  const int lastPage = (GameData::maxLevel - 1) / 10;
  if (PrevPage) PrevPage->SetInteractable(currentPage > 0);
  if (NextPage) NextPage->SetInteractable(currentPage < lastPage);
}

// Puts the recorded key text back into each label before translating, because a label already
// translated has no key left to look up. Labels destroyed since then fail the cast and are
// skipped.
void MainMenu::RetranslateLabels() {
  for (const Original& o : originals_)
    if (auto* label = dynamic_cast<eng::ui::Text*>(o.label.Get())) {
      label->SetText(o.text);
      Localization::UpdateText(*label);
    }
  if (GameTimeMenu) {
    // ClearOptions drops the entries, so the chosen index is saved and put back; the options keep
    // their order in every language.
    const int chosen = GameTimeMenu->Value();
    GameTimeMenu->ClearOptions();
    for (int minutes = 1; minutes <= 10; ++minutes)
      GameTimeMenu->AddOption(std::to_string(minutes) + " " + Localization::GetText("minutes"));
    GameTimeMenu->SetValueWithoutNotify(chosen);
  }
  // Follows the loop above, so labels filled from GameData get their current values even if the
  // loop reset them to their built text.
  UpdateTexts();
  UpdateLevelMenu();
  // The shop's texts are refreshed when it is open; otherwise OnSkinsShopClick does it on the next
  // visit.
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
  // Steps 0, 1, 2 and back to 0: stick, d-pad, buttons.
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
  // Steps from the device's language to English, then Russian, then back to the device's, which is
  // the state with no override.
  const auto choice = Localization::LanguageOverride();
  if (!choice)
    Localization::SetLanguageOverride(SystemLanguage::English);
  else if (*choice == SystemLanguage::English)
    Localization::SetLanguageOverride(SystemLanguage::Russian);
  else
    Localization::SetLanguageOverride(std::nullopt);
  // Stored before the labels are redone; RetranslateLabels then reads the new override through its
  // lookups.
  SaveLanguageChoice();
  RetranslateLabels();
}

void MainMenu::OnNicknameEdit(const std::string& nickname) {
  if (NicknameInput) {
    // The name is read back from the field rather than taken from the argument, so the stored name
    // equals the text on screen. An empty entry becomes "Player" in both branches.
    if (nickname.empty()) NicknameInput->SetTextWithoutNotify("Player");
    GameData::nickname = NicknameInput->GetText();
  } else {
    GameData::nickname = nickname.empty() ? "Player" : nickname;
  }
}

// --- level pages -------------------------------------------------------------------------------

void MainMenu::UpdateLevelMenu() {
  // Maps ten fixed buttons to the levels of the current page. On page 2, slot k = 4 is level 10 *
  // 2 + 4 + 1 = 25. With 25 levels in total, slots 5 to 9 of that page are blank and disabled.
  for (int k = 0; k < 10; ++k) {
    eng::ui::Text* label = Level[k];
    if (!label) continue;
    const int n = 10 * currentPage + k + 1;
    auto* button = dynamic_cast<eng::ui::Button*>(label->Parent());
    if (n > GameData::maxLevel) {
      label->SetText("");
      if (button) button->SetInteractable(false);
    } else {
      label->SetText(std::to_string(n));
      // Levels up to and including lastLevel can be picked; later ones show their number but stay
      // disabled.
      if (button) button->SetInteractable(GameData::lastLevel >= n);
    }
  }
}

void MainMenu::OnNextPageClick() {
  // Checks the bound itself, so currentPage stays in range even if the call does not come from the
  // button.
  if (currentPage >= (GameData::maxLevel - 1) / 10) return;
  ++currentPage;
  // UpdateLevelMenu renumbers the buttons; UpdateTexts enables or disables the page arrows for the
  // new page.
  UpdateLevelMenu();
  UpdateTexts();
}

void MainMenu::OnPrevPageClick() {
  if (currentPage <= 0) return;
  --currentPage;
  UpdateLevelMenu();
  UpdateTexts();
}

// Takes the slot on the page, counted from 1: slot 5 on page 2 is level 25. The result is capped
// at maxLevel.
void MainMenu::OnChoiseLevel(int level) {
  StopListening();
  GameData::gamemode = GameData::GameMode::SINGLE;
  GameData::isMultiplayer = false;
  GameData::isHost = false;
  GameData::currentLevel = std::min(level + 10 * currentPage, GameData::maxLevel);
  LoadLevelScene();
}

// --- creating a multiplayer game ---------------------------------------------------------------

void MainMenu::OnChangeGameMode(int option) {
  // Compares the option's text, not its position, so the list may be reordered but this entry must
  // keep its text. A missing list or an index out of range gives a deathmatch.
  bool cooperative = false;
  if (GameModeMenu) {
    const auto& options = GameModeMenu->Options();
    cooperative = option >= 0 && option < static_cast<int>(options.size()) &&
                  options[static_cast<std::size_t>(option)] == kCooperativeOption;
  }
  GameData::gamemode =
      cooperative ? GameData::GameMode::COOPERATIVE : GameData::GameMode::DEATHMATCH;
  // Map and play time apply to a deathmatch, so their labels and lists are hidden for a
  // co-operative game.
  for (eng::ui::Element* e : {MapListLabel, static_cast<eng::ui::Element*>(MapListMenu),
                              GameTimeLabel, static_cast<eng::ui::Element*>(GameTimeMenu)})
    SetShown(e, !cooperative);
}

void MainMenu::OnStartLobbyClick() {
  if (GameData::gamemode == GameData::GameMode::DEATHMATCH) {
    // A deathmatch needs a map: with none listed there is nothing to host.
    const std::string map = MapListMenu ? MapListMenu->ValueText() : std::string();
    // Checked before StopListening, so a press that cannot host leaves the menu listening for
    // other games.
    if (map.empty()) {
      eng::log::Error("MainMenu: no deathmatch map to host (Levels/LevelList is empty)");
      return;
    }
    GameData::mp_currentLevel = map;
  } else {
    GameData::gamemode = GameData::GameMode::COOPERATIVE;
    // The same word is what joining players compare the lobby's level field with to recognise a
    // co-operative game.
    GameData::mp_currentLevel = kCooperativeLevel;
    GameData::currentLevel = 0;
  }
  StopListening();
  // The option index starts at 0 for one minute; without the list the game lasts 60 seconds.
  GameData::dm_gameTime = static_cast<float>(((GameTimeMenu ? GameTimeMenu->Value() : 0) + 1) * 60);
  GameData::isMultiplayer = true;
  GameData::isHost = true;
  LoadLevelScene();
}

// --- joining -----------------------------------------------------------------------------------

void MainMenu::OnLobbyUpdate(const std::vector<Lobby>& lobbies) {
  // Rebuilds all rows from scratch. Updates that arrive while the panel is hidden are dropped, and
  // OnPlayTogetherClick fetches the list when it opens.
  if (!ActiveIn(PlayTogetherMenu) || !lobbyList || !lobbyItemTemplate) return;
  for (auto& item : lobbyItems)
    if (auto* e = item.Get()) e->Destroy();
  lobbyItems.clear();
  for (std::size_t i = 0; i < lobbies.size(); ++i) {
    const Lobby& lobby = lobbies[i];
    // The labels of the template are filled first and then cloned, so each copy carries its own
    // lobby's texts.
    SetLabel(lobbyName, lobby.name);
    const std::size_t semicolon = lobby.data.find(';');
    // Data without a ';' (not one of this game's lobbies) shows whole as the map.
    SetLabel(lobbyMapName, lobby.data.substr(0, semicolon));
    // Skips the ';' itself: "Arena;3" gives the map "Arena" and the count "3".
    SetLabel(lobbyPlayerCount,
             semicolon == std::string::npos ? std::string() : lobby.data.substr(semicolon + 1));
    // The template is switched on just for the cloning, so that the copy starts active, and is
    // hidden again straight away.
    lobbyItemTemplate->SetActive(true);
    eng::ui::Element& copy = lobbyList->AddClone(*lobbyItemTemplate);
    lobbyItemTemplate->SetActive(false);
    copy.SetAsLastSibling();
    auto* button = dynamic_cast<eng::ui::Button*>(&copy);
    // The row may itself be a button or may contain one; in the second case the first one found,
    // inactive ones included, takes the click.
    if (!button) {
      std::vector<eng::ui::Button*> buttons;
      copy.FindAll(buttons, true);
      if (!buttons.empty()) button = buttons.front();
    }
    if (button) {
      // Clears this menu's handlers first, so that a click on the copy runs just the one added
      // below.
      button->OnClick.UnsubscribeAll(this);
      button->OnClick.Subscribe([this, id = static_cast<int>(i)] { OnLobbyConnectClick(id); },
                                this);
    }
    // Rows are remembered by reference, so the next rebuild skips those that no longer exist.
    lobbyItems.push_back(copy.GetRef());
  }
  SetShown(noLobbiesLabel, lobbies.empty());
}

void MainMenu::OnLobbyConnectClick(int id) {
  if (!lobbyManager) return;
  const std::vector<Lobby> lobbies = lobbyManager->lobbyList();
  // The list is fetched afresh at the click and can be shorter than when the rows were built.
  if (id < 0 || id >= static_cast<int>(lobbies.size())) return;
  // Copied by value before StopListening shuts the lobby manager down; the fields below are read
  // from the copy.
  const Lobby lobby = lobbies[static_cast<std::size_t>(id)];
  StopListening();
  GameData::isMultiplayer = true;
  GameData::isHost = false;
  GameData::ipAddress = lobby.ip;
  GameData::port = lobby.port;
  GameData::gamemode = LevelField(lobby.data) == kCooperativeLevel ? GameData::GameMode::COOPERATIVE
                                                                   : GameData::GameMode::DEATHMATCH;
  if (GameData::gamemode == GameData::GameMode::COOPERATIVE) GameData::currentLevel = 0;
  LoadLevelScene();
}

// Splits at the last ':' and checks host and port separately. address and port are written after
// every check has passed, so a false result leaves the caller's values as they were.
bool MainMenu::ParseJoinAddress(const std::string& text, std::string& address, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  // Four decimal parts of 0..255.
  const std::string host = text.substr(0, colon);
  int parts = 0;
  std::size_t at = 0;
  // The test is <= so that a host ending in a dot, or an empty one, still yields a final empty
  // part, which is rejected. After a normal last part, at becomes size + 1 and the loop ends.
  while (at <= host.size()) {
    const std::size_t dot = std::min(host.find('.', at), host.size());
    const char* first = host.data() + at;
    const char* last = host.data() + dot;
    int value = -1;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Refuses an empty part, one longer than three characters, one above 255, or one with
    // characters left over, such as "1a".
    if (first == last || last - first > 3 || ec != std::errc() || ptr != last || value > 255)
      return false;
    ++parts;
    at = dot + 1;
  }
  if (parts != 4) return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Port 0 and 65536 are refused, 1 and 65535 accepted, and the number must reach the end of the
  // text.
  if (first == last || ec != std::errc() || ptr != last || value < 1 || value > 65535) return false;
  address = host;
  port = value;
  return true;
}

void MainMenu::OnAddressConnectClick() {
  const std::string typed = AddressInput ? AddressInput->GetText() : std::string();
  std::string address;
  int port = 0;
  if (!ParseJoinAddress(typed, address, port)) {
    eng::log::Info("MainMenu: \"" + typed + "\" is not an address to join (want ADDR:PORT)");
    // Colours the field to mark the bad entry; the menu stays open and keeps listening.
    if (AddressInput) AddressInput->color = {0.55f, 0.2f, 0.2f, 1};
    return;
  }
  // A lobby heard from that address tells the mode; otherwise it is a deathmatch.
  GameData::GameMode mode = GameData::GameMode::DEATHMATCH;
  // Has to precede StopListening, which sets lobbyManager to null. Both address and port must
  // match, as one machine may host on several ports.
  if (lobbyManager)
    for (const Lobby& l : lobbyManager->lobbyList())
      if (l.ip == address && l.port == port && LevelField(l.data) == kCooperativeLevel)
        mode = GameData::GameMode::COOPERATIVE;
  StopListening();
  GameData::isMultiplayer = true;
  GameData::isHost = false;
  GameData::ipAddress = address;
  GameData::port = port;
  GameData::gamemode = mode;
  if (mode == GameData::GameMode::COOPERATIVE) GameData::currentLevel = 0;
  LoadLevelScene();
}

// --- skin shop ---------------------------------------------------------------------------------

void MainMenu::UpdateSkins() {
  auto& skins = GameData::skinsData.skins;
  if (skins.empty()) return;
  // Brings the browsed index into range before it is used, for instance when the shop opens
  // without a matching name.
  currentSkin = std::clamp(currentSkin, 0, static_cast<int>(skins.size()) - 1);
  const SkinsData::SkinData& s = skins[static_cast<std::size_t>(currentSkin)];
  if (TankSkin) {
    // If the skin cannot be loaded, the tank keeps the one it had.
    if (auto loaded = game::TankSkin::Load(GameData::GetResources(), "Skins/" + s.name))
      TankSkin->skin = *loaded;
    TankSkin->LoadSkin();
  }
  std::string shown = s.name;
  // Cuts the ending for display: "RedSkin" shows as "Red". The test for more than four characters
  // keeps a name that is just "Skin" from becoming empty.
  if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, "Skin") == 0)
    shown.resize(shown.size() - 4);
  SetLabel(skinNameLabel, shown);
  // The starting values describe a skin that can be bought now: icon, price and an enabled button.
  // The branches below override them for the other states.
  bool iconShown = true, enabled = true;
  std::string price = std::to_string(s.cost);
  const char* key = "buyskin";
  // Tested before isBought, because the skin in use may be a bought one too and its button must be
  // disabled.
  if (s.name == GameData::currentSkin) {
    iconShown = false, enabled = false, price.clear(), key = "currentskin";
  } else if (s.isBought) {
    // An owned skin has no price to show, and pressing the button just puts it on.
    iconShown = false, enabled = true, price.clear(), key = "changeskin";
  } else if (GameData::coinCount < s.cost) {
    // The price stays visible so the player sees what is needed: with 50 coins and a cost of 80
    // the button is disabled.
    enabled = false;
  }
  SetShown(TankCostIcon, iconShown);
  SetLabel(TankCostText, price);
  if (SkinUseButton) {
    SkinUseButton->Label().SetText(Localization::GetText(key));
    SkinUseButton->SetInteractable(enabled);
  }
}

void MainMenu::OnNextSkinClick() {
  const int count = static_cast<int>(GameData::skinsData.skins.size());
  if (count == 0) return;
  // Wraps around: with three skins, index 2 is followed by 0. Browsing changes the preview, not
  // the skin worn.
  currentSkin = currentSkin + 1 >= count ? 0 : currentSkin + 1;
  UpdateSkins();
}

void MainMenu::OnPrevSkinClick() {
  const int count = static_cast<int>(GameData::skinsData.skins.size());
  if (count == 0) return;
  // Index 0 goes back to the last one, count - 1.
  currentSkin = currentSkin - 1 < 0 ? count - 1 : currentSkin - 1;
  UpdateSkins();
}

void MainMenu::OnUseSkinClick() {
  auto& skins = GameData::skinsData.skins;
  if (currentSkin < 0 || currentSkin >= static_cast<int>(skins.size())) return;
  // A reference into GameData, so setting isBought below marks the stored skin and SaveProgress
  // keeps it.
  SkinsData::SkinData& s = skins[static_cast<std::size_t>(currentSkin)];
  if (s.isBought) {
    GameData::currentSkin = s.name;
  } else if (GameData::coinCount >= s.cost) {
    GameData::coinCount -= s.cost;
    GameData::currentSkin = s.name;
    s.isBought = true;
    // Refreshes the coin label after the payment; UpdateSkins below covers only the shop's own
    // texts.
    UpdateTexts();
  }
  UpdateSkins();
  GameData::SaveProgress();
}

// --- every frame -------------------------------------------------------------------------------

void MainMenu::OnFrame() {
  const float dt = GetScene().GetTime().deltaTime;
  // The delay starts counting once gameTime has passed its threshold, so the prompt comes after
  // some time in the menu rather than on its first frame.
  if (GameData::gameTime > dialogShowTime && !wasDialogShown && GameData::showRateUsDialog) {
    dialogTimer += dt;
    if (dialogTimer > dialogShowDelay) {
      ShowRateUsDialog();
      dialogTimer = 0;
    }
  }
  if (TankSkin) {
    eng::SceneObject& tank = TankSkin->Object();
    eng::Vec3 p = tank.Position();
    // Scaled by the frame time, so the speed does not depend on the frame rate. In the shop the
    // camera is a child of the tank and moves with it.
    p.y += tankSpeed * dt;
    tank.SetPosition(p);
  }
  KeyboardNavigation();
}

void MainMenu::ShowRateUsDialog() {
  // Set before the platform check, so a run without a platform does not try again on later frames.
  wasDialogShown = true;
  auto* platform = GetScene().Service<eng::Platform>();
  if (!platform) return;
  // The rate callback captures the platform and a copy of the address instead of this menu,
  // because Show returns at once and the press comes later. The "later" answer needs its empty
  // callback: a button without one is not added. It leaves showRateUsDialog on.
  NativeDialog::Show(
      GetScene(), Localization::GetText("rateUsTitle"), Localization::GetText("rateUsMessage"),
      Localization::GetText("rateUsOk"), [platform, url = storeUrl] { RateGame(*platform, url); },
      Localization::GetText("rateUsNever"),
      [] {
        GameData::showRateUsDialog = false;
        GameData::SaveSettings();
      },
      Localization::GetText("rateUsLater"), [] {});
}

// --- keyboard ----------------------------------------------------------------------------------

std::vector<eng::ui::Element*> MainMenu::Selectable() const {
  // Builds the list anew at each key press, so it reflects the panel shown and the buttons enabled
  // at that moment.
  std::vector<eng::ui::Element*> out;
  eng::ui::Element* panel = ShownPanel();
  if (!panel) return out;
  std::vector<eng::ui::Element*> all;
  panel->FindAll(all);
  for (eng::ui::Element* e : all) {
    if (!e->HandlesPointer() || !e->ActiveInHierarchy()) continue;
    if (auto* b = dynamic_cast<eng::ui::Button*>(e); b && !b->Interactable()) continue;
    // Keyboard selection covers drop-downs, text fields and buttons; other elements that take the
    // pointer, such as sliders, are left out.
    if (dynamic_cast<eng::ui::Dropdown*>(e) || dynamic_cast<eng::ui::InputField*>(e) ||
        dynamic_cast<eng::ui::Button*>(e))
      out.push_back(e);
  }
  // Reading order: top to bottom, then left to right.
  std::stable_sort(out.begin(), out.end(), [](eng::ui::Element* a, eng::ui::Element* b) {
    const auto ra = a->ScreenRect(), rb = b->ScreenRect();
    const float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
    // A larger y is higher on the screen, so the greater centre comes first; centres at most 4
    // apart are ordered by their left edge.
    if (std::abs(ya - yb) > 4) return ya > yb;
    return ra.x < rb.x;
  });
  return out;
}

// Moves the selection; null clears it. The tint is applied to buttons, while other kinds are
// announced through OnHighlight alone. The old element is reached by reference, since it may be a
// lobby row destroyed by a rebuild.
void MainMenu::Highlight(eng::ui::Element* element) {
  if (auto* old = dynamic_cast<eng::ui::Button*>(selected_.Get())) old->tint.normal = kNormalTint;
  selected_ = element ? element->GetRef() : eng::Ref<eng::ui::Element>();
  if (auto* now = dynamic_cast<eng::ui::Button*>(element)) now->tint.normal = kSelectedTint;
  if (auto* canvas = GetScene().System<eng::ui::Canvas>(); canvas && element)
    canvas->OnHighlight.Raise(*element);
}

void MainMenu::KeyboardNavigation() {
  auto* input = GetScene().Service<eng::Input>();
  auto* canvas = GetScene().System<eng::ui::Canvas>();
  // While a text field has the focus, the keys belong to it, Escape and Return included.
  if (!input || !canvas || canvas->Focused()) return;
  if (eng::OpenModalDialogCount(*canvas) > 0) return;
  for (eng::ui::Element* layer : {&canvas->PopupLayer()})
    if (layer->ChildCount() > 0) return;  // an open drop-down list takes the keys

  // Escape acts as Back on every panel except the first one, where it does nothing.
  if (input->GetKeyDown(SDL_SCANCODE_ESCAPE)) {
    if (ShownPanel() != Menu) OnBackClick();
    return;
  }
  const bool next = input->GetKeyDown(SDL_SCANCODE_DOWN) || input->GetKeyDown(SDL_SCANCODE_RIGHT) ||
                    input->GetKeyDown(SDL_SCANCODE_TAB);
  const bool prev = input->GetKeyDown(SDL_SCANCODE_UP) || input->GetKeyDown(SDL_SCANCODE_LEFT);
  const bool enter =
      input->GetKeyDown(SDL_SCANCODE_RETURN) || input->GetKeyDown(SDL_SCANCODE_KP_ENTER);
  if (!next && !prev && !enter) return;

  const auto items = Selectable();
  if (items.empty()) return;
  // A selection that is not on the shown panel, or has since been disabled, is not found and
  // counts as none.
  auto at = std::find(items.begin(), items.end(), selected_.Get());
  if (next || prev) {
    // With nothing selected, a forward key starts at the first item and a backward key at the
    // last; beyond either end the selection wraps.
    if (at == items.end())
      Highlight(next ? items.front() : items.back());
    else if (next)
      Highlight(at + 1 == items.end() ? items.front() : *(at + 1));
    else
      Highlight(at == items.begin() ? items.back() : *(at - 1));
    return;
  }
  if (at == items.end()) return;
  // Taken out of the list before the event and the action, either of which may change the
  // interface.
  eng::ui::Element* chosen = *at;
  canvas->OnPress.Raise(*chosen);
  if (auto* field = dynamic_cast<eng::ui::InputField*>(chosen))
    canvas->SetFocus(field);
  else if (auto* dropdown = dynamic_cast<eng::ui::Dropdown*>(chosen)) {
    // The open list takes no keys: Enter steps to the next option instead.
    const int count = static_cast<int>(dropdown->Options().size());
    // Steps with wrap-around: with ten options, index 9 goes to (9 + 1) % 10 = 0. The count check
    // avoids a division by zero, and SetValue is used rather than the silent setter so that
    // listeners hear of the change.
    if (count > 0) dropdown->SetValue((dropdown->Value() + 1) % count);
  } else if (auto* button = dynamic_cast<eng::ui::Button*>(chosen))
    button->Click();
}

}  // namespace game
