#include "game/flow/ui_controller.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_runner.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/platform/platform.h"
#include "engine/render/art_cache.h"
#include "engine/render/window.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/base/localization.h"
#include "game/flow/game_manager.h"
#include "game/level/level_manager.h"
#include "game/support/progress_bar.h"

namespace game {

namespace {

// A plain label at the top centre of the screen, until the interface brings its own.
eng::ui::Text& MakeLabel(eng::Scene& scene, const char* name, float y, float size) {
  auto& label = eng::ui::Canvas::ForScene(scene).Root().Add<eng::ui::Text>(name, "", size);
  label.align = eng::ui::HAlign::Center;
  label.verticalAlign = eng::ui::VAlign::Middle;
  label.shadow = true;
  label.rect.anchorMin = label.rect.anchorMax = {0.5f, 1.0f};
  label.rect.pivot = {0.5f, 1.0f};
  label.rect.anchoredPosition = {0, y};
  label.rect.sizeDelta = {900, size * 1.6f};
  return label;
}

void Show(eng::ui::Element* e, bool on) {
  if (e) e->SetActive(on);
}
void ShowAll(std::initializer_list<eng::ui::Element*> elements, bool on) {
  for (auto* e : elements) Show(e, on);
}
void Usable(eng::ui::Button* b, bool on) {
  if (b) b->SetInteractable(on);
}
// The key's symbol, a child picture, comes and goes with it.
void SetAlpha(eng::ui::Image* image, float alpha) {
  if (!image) return;
  std::vector<eng::ui::Image*> parts;
  image->FindAll(parts, true);
  for (eng::ui::Image* part : parts) part->color.a = alpha;
}

// Touch feedback of the pause and zoom buttons: always, whatever the vibration setting says.
void Buzz(eng::Scene& scene) {
  if (auto* platform = scene.GetServices().Get<eng::Platform>()) platform->Vibrate(50);
}

}  // namespace

void UIController::OnCreate() {
  gameManager = GetScene().Find<GameManager>();
  level = GetScene().Find<LevelManager>();
  // One touch scheme: 0 the stick, 1 the d-pad, anything else the buttons.
  Show(controlStick, GameData::controlType == 0);
  Show(controlDPad, GameData::controlType == 1);
  Show(controlButtons, GameData::controlType != 0 && GameData::controlType != 1);
  ResetInventory();
  if (!GameData::isMultiplayer) return;
  if (!dm_timerText) dm_timerText = &MakeLabel(GetScene(), "DmTimerText", -20, 40);
  if (!dm_completeText) dm_completeText = &MakeLabel(GetScene(), "DmCompleteText", -140, 56);
}

void UIController::ResolveArtIcons() {
  auto* window = GetScene().Service<eng::Window>();
  if (!window || !window->IsOpen() || !window->Renderer()) return;
  for (const ArtIcon& icon : artIcons) {
    const auto& art = window->Art().Get(icon.shape);
    if (art.frames.empty()) continue;
    icon.image->texture = art.frames.front();
    icon.image->cornerRadius = 0;
  }
  artIcons.clear();
}

void UIController::OnFrame() {
  if (!artIcons.empty()) ResolveArtIcons();
  // Scaled time: a hint shown while the game is frozen waits for the game to run again.
  if (hintTimer > 0)
    hintTimer -= GetScene().GetTime().deltaTime;
  else if (hintText && !hintText->text.empty())
    hintText->SetText("");
}

void UIController::ShowHint(const std::string& message) {
  hintTimer = hintShowTime;
  if (hintText) hintText->SetText(message);
}

void UIController::ResetInventory() {
  for (auto* key : {redKey, greenKey, blueKey, yellowKey}) SetAlpha(key, 0);
}

void UIController::AddKeyInInventory(KeyType keyType) {
  eng::ui::Image* key = nullptr;
  switch (keyType) {
    case KeyType::Red:
      key = redKey;
      break;
    case KeyType::Green:
      key = greenKey;
      break;
    case KeyType::Blue:
      key = blueKey;
      break;
    case KeyType::Yellow:
      key = yellowKey;
      break;
    default:
      return;
  }
  if (key) SetAlpha(key, 1);
}

void UIController::UpdateInterface() {
  ++interfaceUpdates_;
  if (highscoreText)
    highscoreText->SetText(Localization::GetText("highscore") + " " +
                           std::to_string(GameData::maxScore));
  if (scoreText)
    scoreText->SetText(Localization::GetText("score") + " " +
                       std::to_string(GameData::currentScore));
  if (levelText)
    levelText->SetText(Localization::GetText("level") + " " +
                       std::to_string(GameData::currentLevel));
  if (!GameData::isMultiplayer) return;
  // Highest first; among equal scores the one earlier in the scene stays ahead. Inactive ones
  // count too: a player between lives keeps a place in the table.
  std::vector<PlayerController*> left = GetScene().FindAll<PlayerController>(true);
  std::vector<PlayerController*> ranking;
  while (!left.empty()) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
      if (left[i]->mp_score.Value() > left[best]->mp_score.Value()) best = i;
    ranking.push_back(left[best]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
  std::string places = "<b>" + Localization::GetText("place") + "</b>";
  std::string names = "<b>" + Localization::GetText("name") + "</b>";
  std::string scores = "<b>" + Localization::GetText("score") + "</b>";
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    places += "\n" + std::to_string(i + 1);
    names += "\n" + ranking[i]->mp_nicknameVar.Value();
    scores += "\n" + std::to_string(ranking[i]->mp_score.Value());
  }
  if (scoreTable_Column1) scoreTable_Column1->SetText(std::move(places));
  if (scoreTable_Column2) scoreTable_Column2->SetText(std::move(names));
  if (scoreTable_Column3) scoreTable_Column3->SetText(std::move(scores));
}

void UIController::ApplyLocalization() {
  isLocaleLoaded = true;
  // The app loads the table at start, and the language is read at each lookup, so a table
  // already there is kept (a reload would only drop texts set up by hand); an empty one is
  // loaded when the file is there (scenes built without it, in tools, keep it empty quietly).
  const eng::Resources* resources = GameData::GetResources();
  if (Localization::locales.empty() && resources && resources->Exists(Localization::kResource))
    Localization::Load();
  // Every label of the interface, hidden menus too: the pass over the canvas skips hidden ones,
  // and a menu shown later would still read "#key".
  std::vector<eng::ui::Text*> labels;
  eng::ui::Canvas::ForScene(GetScene()).Root().FindAll<eng::ui::Text>(labels, true);
  for (auto* label : labels) Localization::UpdateText(*label);
}

bool UIController::IsHost() const {
  if (gameManager && gameManager->Session()) return gameManager->Session()->IsHost();
  return GameData::isHost;
}

void UIController::SetMenu(MenuTypes menu) {
  if (!isLocaleLoaded) ApplyLocalization();
  UpdateInterface();
  horizontalAxis = 0;
  verticalAxis = 0;
  fireButton = false;
  if (menu != currentMenu_ && (menu == MenuTypes::COMPLETE || menu == MenuTypes::END ||
                               (menu == MenuTypes::RETRY && !GameData::isMultiplayer)))
    ++resultsShown_;
  currentMenu_ = menu;
  const bool mp = GameData::isMultiplayer;
  const bool deathmatch = GameData::gamemode == GameData::GameMode::DEATHMATCH;
  const bool coop = GameData::gamemode == GameData::GameMode::COOPERATIVE;
  const bool story = !mp && !coop && !deathmatch;

  // The story menus tell how a level run ended; scripts read it from the exit status.
  if (story) {
    if (menu == MenuTypes::COMPLETE || menu == MenuTypes::END) GameOutcome::Set(GameOutcome::Won);
    if (menu == MenuTypes::RETRY) GameOutcome::Set(GameOutcome::Lost);
  }

  // The eleven texts of the display start hidden; each menu shows its own.
  ShowAll({bulletsText, bombsText, scoreText, highscoreText, newRecordText, hintText, dm_timerText,
           redKey, greenKey, blueKey, yellowKey, levelText, extraLifeIcon},
          false);
  const auto showScores = [&] {
    ShowAll({scoreText, highscoreText}, true);
    Show(newRecordText, GameData::isNewRecord);
  };
  const auto hideLobbyPanels = [&] {
    ShowAll({loadingMenu, connectingMenu, lobbyClientMenu, lobbyHostMenu}, false);
  };
  const auto hideAllMenus = [&] {
    ShowAll({story_PauseMenu, story_RetryMenu, story_CompleteMenu, story_EndMenu, dm_PauseMenu,
             dm_RetryMenu, dm_EndMenu, scoreTable},
            false);
  };
  bool touch = false;

  switch (menu) {
    case MenuTypes::MAIN: {
      if (!GameData::hideInterface) {
        ShowAll({scoreText, hintText, redKey, greenKey, blueKey, yellowKey}, true);
        Show(dm_timerText, deathmatch);
        Show(levelText, story && !GameData::isLevelFile);
      }
      hideAllMenus();
      hideLobbyPanels();
      const auto* input = GetScene().GetServices().Get<eng::Input>();
      touch = input && input->IsMobile();
      break;
    }
    case MenuTypes::PAUSE:
      if (mp) {
        ShowAll({dm_PauseMenu, scoreTable}, true);
        ShowAll({dm_RetryMenu, dm_EndMenu}, false);
      } else {
        Show(story_PauseMenu, true);
        ShowAll({story_RetryMenu, story_CompleteMenu, story_EndMenu, scoreTable}, false);
      }
      hideLobbyPanels();
      break;
    case MenuTypes::RETRY:
      if (mp) {
        ShowAll({dm_RetryMenu, scoreTable}, true);
        ShowAll({dm_PauseMenu, dm_EndMenu}, false);
      } else {
        showScores();
        Show(story_RetryMenu, true);
        ShowAll({story_PauseMenu, story_CompleteMenu, story_EndMenu, scoreTable}, false);
      }
      hideLobbyPanels();
      break;
    case MenuTypes::COMPLETE:
      showScores();
      if (deathmatch) {
        Show(scoreTable, true);
        ShowAll({dm_PauseMenu, dm_RetryMenu, dm_EndMenu}, false);
      } else {
        Show(story_CompleteMenu, true);
        ShowAll({story_PauseMenu, story_RetryMenu, story_EndMenu, scoreTable}, false);
      }
      // Story levels go on with Next level; a co-operative game with its host's Continue.
      Show(nextLevelButton, !coop);
      Show(coop_continueButton, coop);
      Usable(nextLevelButton, GameData::currentLevel < GameData::maxLevel);
      if (coop) Usable(coop_continueButton, IsHost());
      hideLobbyPanels();
      break;
    case MenuTypes::END:
      if (!mp) showScores();
      if (mp) {
        ShowAll({dm_EndMenu, scoreTable}, true);
        ShowAll({dm_PauseMenu, dm_RetryMenu}, false);
        Usable(dm_continueButton, IsHost());
      } else {
        Show(story_EndMenu, true);
        ShowAll({story_PauseMenu, story_RetryMenu, story_CompleteMenu, scoreTable}, false);
      }
      Usable(nextLevelButton, false);
      hideLobbyPanels();
      break;
    case MenuTypes::LOADING:
    case MenuTypes::CONNECTING:
    case MenuTypes::LOBBY_HOST:
    case MenuTypes::LOBBY_CLIENT:
      hideAllMenus();
      Show(loadingMenu, menu == MenuTypes::LOADING);
      Show(connectingMenu, menu == MenuTypes::CONNECTING);
      Show(lobbyHostMenu, menu == MenuTypes::LOBBY_HOST);
      Show(lobbyClientMenu, menu == MenuTypes::LOBBY_CLIENT);
      break;
    default:
      // The lobby screens stay as they are: the match flow switches them itself.
      hideAllMenus();
      ShowAll({loadingMenu, connectingMenu}, false);
      break;
  }
  Show(touchControls, touch);
  Show(pauseButton, menu == MenuTypes::MAIN);
  Show(zoomButtonElement, menu == MenuTypes::MAIN);
  if (scoreText) {
    const auto& place = menu == MenuTypes::MAIN ? scoreTextHudPlace : scoreTextMenuPlace;
    if (place) {
      scoreText->rect = place->rect;
      scoreText->align = place->align;
    }
  }

  // The bars come back through their owners while needed.
  if (speedTimer) speedTimer->Object().SetActive(false);
  if (healthBar) healthBar->Object().SetActive(false);
  Show(coinText, menu == MenuTypes::COMPLETE || (menu == MenuTypes::END && !mp));
  // The deathmatch result line belongs to the end menu.
  if (dm_completeText) dm_completeText->SetActive(menu == MenuTypes::END && mp);
  FocusMenu(menu);
}

void UIController::FocusMenu(MenuTypes menu) {
  eng::ui::Canvas* canvas = GetScene().System<eng::ui::Canvas>();
  if (!canvas) return;
  const bool mp = GameData::isMultiplayer;
  eng::ui::FocusNavigator::ScopeOptions options;
  options.focusFirst = true;
  eng::ui::Element* scope = nullptr;
  switch (menu) {
    case MenuTypes::PAUSE:
      scope = mp ? dm_PauseMenu : story_PauseMenu;
      options.back = [this] { OnContinuePress(); };
      break;
    case MenuTypes::RETRY:
      scope = mp ? dm_RetryMenu : story_RetryMenu;
      break;
    case MenuTypes::COMPLETE:
      if (GameData::gamemode != GameData::GameMode::DEATHMATCH) scope = story_CompleteMenu;
      break;
    case MenuTypes::END:
      scope = mp ? dm_EndMenu : story_EndMenu;
      break;
    case MenuTypes::CONNECTING:
      scope = connectingMenu;
      break;
    case MenuTypes::LOBBY_HOST:
    case MenuTypes::LOBBY_CLIENT:
      // Players drive about in the lobby: the menu keeps to Tab and Return.
      scope = menu == MenuTypes::LOBBY_HOST ? lobbyHostMenu : lobbyClientMenu;
      options.sharedWithGame = true;
      break;
    default:
      break;
  }
  canvas->Navigator().SetScope(scope, std::move(options));
}

void UIController::ClearHint() {
  hintTimer = hintShowTime;
  if (hintText) hintText->SetText("");
}

void UIController::OnPausePress() {
  isPauseDown = true;
  Buzz(GetScene());
}

void UIController::OnZoomButtonStateChange(bool state) {
  zoomButton = state;
  if (state) Buzz(GetScene());
}

void UIController::OnContinuePress() {
  if (gameManager) gameManager->TogglePause();
}

void UIController::OnRetryPress() {
  ClearHint();
  SetMenu(MenuTypes::MAIN);
  if (GameData::isMultiplayer) {
    // Only the local tank comes back; the level and the others play on.
    eng::NetworkSession* session = eng::NetworkSystem::SessionOf(GetScene());
    eng::NetworkedObject* player =
        session ? session->PlayerObject(session->LocalClientId()) : nullptr;
    TankController* tank = player ? player->Object().Get<TankController>() : nullptr;
    if (tank)
      tank->Respawn();
    else
      eng::log::Info("Retry: the local player has no tank to respawn");
    return;
  }
  GameData::currentScore = 0;
  ResetInventory();
  if (!level) return;
  if (GameData::isLevelFile && gameManager)
    level->LoadFile(gameManager->startLevelFile);
  else
    level->Load(GameData::currentLevel);
}

void UIController::OnNextLevelPress() {
  ClearHint();
  ResetInventory();
  if (GameData::isMultiplayer) {
    // The host's Continue takes everyone back to the lobby.
    if (IsHost() && gameManager) gameManager->MP_StartLobby();
    return;
  }
  // A level file has no next level: its run ends in the menu.
  if (GameData::isLevelFile) {
    OnMainMenuPress();
    return;
  }
  if (GameData::currentLevel >= GameData::maxLevel) return;
  GameData::currentLevel += 1;
  GameData::currentScore = 0;
  // Saving writes the high score of the current level from maxScore, which still holds the
  // finished level's: read the new level's first, so its record is kept.
  if (auto* store = GameData::Store())
    GameData::maxScore = store->GetInt(GameData::HighScoreKey(GameData::currentLevel), 0);
  GameData::SaveProgress();
  SetMenu(MenuTypes::MAIN);
  if (level) level->Load(GameData::currentLevel);
}

void UIController::OnMainMenuPress() {
  if (gameManager) {
    gameManager->Disconnect();
    if (GameData::isMultiplayer && gameManager->loadingCamera)
      gameManager->loadingCamera->SetActive(true);
  }
  if (auto* runner = GetScene().Runner()) runner->LoadScene("MainMenu");
}

void UIController::OnStartGamePress() {
  if (gameManager) gameManager->StartGame();
}

eng::Task UIController::ShowCoinAnimation() {
  int shown = GameData::coinCount;
  const int target = GameData::coinCount + GameData::currentScore / 10;
  if (coinText) coinText->SetText(std::to_string(shown));
  if (coinsEarnedText) coinsEarnedText->SetText("+" + std::to_string(target - shown));
  GameData::coinCount = target;
  GameData::SaveProgress();
  co_await eng::WaitRealSeconds{0.2};
  while (shown < target) {
    ++shown;
    if (coinText) coinText->SetText(std::to_string(shown));
    co_await eng::WaitRealSeconds{0.01};
  }
}

}  // namespace game
