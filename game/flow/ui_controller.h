#pragma once
// UIController: the level scene's interface controller. It switches the interface between its
// menus by showing and hiding panels, texts and buttons, fills the score lines and the
// multiplayer score table, shows hints, keeps the key inventory, runs the coin count-up and
// handles the interface's buttons. It is also where the controls meet: the touch schemes and
// the pause and zoom buttons write the control state fields, the player's driver reads them.
//
// Lifecycle: the layout builder (game/scenes/level_interface.h) fills the element pointers
// when the scene is built; OnCreate finds the game and level managers, shows the touch scheme
// picked in the settings and empties the inventory; OnFrame counts the hint down in scaled
// time. Every pointer may be null (tests and headless runs build no layout): each use checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/task.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_render.h"
#include "game/base/hud.h"

namespace eng::ui {
class Button;
class Canvas;
class Element;
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class GameManager;
class LevelManager;
class ProgressBar;

class UIController : public Hud {
 public:
  // Story menus; the complete menu also serves co-operative games.
  eng::ui::Element* story_PauseMenu = nullptr;
  eng::ui::Element* story_RetryMenu = nullptr;
  eng::ui::Element* story_CompleteMenu = nullptr;
  eng::ui::Element* story_EndMenu = nullptr;
  // Multiplayer menus.
  eng::ui::Element* dm_PauseMenu = nullptr;
  eng::ui::Element* dm_RetryMenu = nullptr;
  eng::ui::Element* dm_EndMenu = nullptr;

  eng::ui::Text* scoreText = nullptr;
  eng::ui::Text* newRecordText = nullptr;
  eng::ui::Text* highscoreText = nullptr;
  // Coin counter of the count-up.
  eng::ui::Text* coinText = nullptr;
  // The coins the run earned ("+12"), shown beside the counter.
  eng::ui::Text* coinsEarnedText = nullptr;
  // The story level being played ("Level 3"), at the top while playing.
  eng::ui::Text* levelText = nullptr;
  // The deathmatch time left and result line, written by the match flow. In a multiplayer
  // game, plain labels under the canvas are made for them at creation unless the layout has
  // set its own.
  eng::ui::Text* dm_timerText = nullptr;
  eng::ui::Text* dm_completeText = nullptr;

  // Continue of the multiplayer end menu, continue of the co-operative complete menu, Next level.
  eng::ui::Button* dm_continueButton = nullptr;
  eng::ui::Button* coop_continueButton = nullptr;
  eng::ui::Button* nextLevelButton = nullptr;

  eng::ui::Element* connectingMenu = nullptr;
  eng::ui::Element* scoreTable = nullptr;
  eng::ui::Element* lobbyClientMenu = nullptr;
  eng::ui::Element* lobbyHostMenu = nullptr;
  eng::ui::Element* loadingMenu = nullptr;
  // Score table columns: place, name, score.
  eng::ui::Text* scoreTable_Column1 = nullptr;
  eng::ui::Text* scoreTable_Column2 = nullptr;
  eng::ui::Text* scoreTable_Column3 = nullptr;

  eng::ui::Text* hintText = nullptr;
  float hintShowTime = 4.0f;  // seconds a hint stays (scaled time: a frozen game keeps it)

  // The key inventory: an image is opaque while that key is held.
  eng::ui::Image* redKey = nullptr;
  eng::ui::Image* greenKey = nullptr;
  eng::ui::Image* blueKey = nullptr;
  eng::ui::Image* yellowKey = nullptr;

  // Layout data beyond the fields above: the heads-up pause button (shown while playing) and
  // where the score line sits while playing and in a menu that shows it. Unset, they are left
  // alone.
  struct TextPlace {
    eng::ui::RectTransform rect;
    eng::ui::HAlign align = eng::ui::HAlign::Left;
  };
  eng::ui::Button* pauseButton = nullptr;
  // Interface pictures drawn from the game's art, given their textures once a window is open
  // (a level opened first is built before the window).
  struct ArtIcon {
    eng::ui::Image* image;
    eng::SpriteShape shape;
  };
  std::vector<ArtIcon> artIcons;
  // Held, the view widens (as Z or the pad's right shoulder do); shown with the pause button.
  eng::ui::Button* zoomButtonElement = nullptr;
  std::optional<TextPlace> scoreTextHudPlace;
  std::optional<TextPlace> scoreTextMenuPlace;

  GameManager* gameManager = nullptr;  // found at creation
  LevelManager* level = nullptr;       // found at creation
  bool isLocaleLoaded = false;         // the texts of this scene are in the player's language
  float hintTimer = 0;                 // seconds the current hint still shows

  // Switches the interface to a menu (the first call applies the localisation); refills the
  // score texts and drops the drive and fire input (the heading stays).
  void SetMenu(MenuTypes menu) override;
  MenuTypes CurrentMenu() const { return currentMenu_; }
  // Refills the score, high score and score table texts.
  void UpdateInterface() override;
  int InterfaceUpdateCount() const { return interfaceUpdates_; }
  // How often a game's result (complete, end, or a story retry) was shown in this scene; menus
  // can change twice between two frames, so scripts count here rather than by looking.
  int ResultsShown() const { return resultsShown_; }
  // Shows a hint for hintShowTime seconds of game time.
  void ShowHint(const std::string& message) override;
  // Shows a held key; KeyType::None does nothing.
  void AddKeyInInventory(KeyType keyType) override;
  // Hides all four keys (their colours stay).
  void ResetInventory();
  // The coin count-up after a won level, in real time (it runs while time is frozen): the run's
  // coins (currentScore / 10) are added and saved at once, then the counter counts up to them,
  // so leaving the menu early loses nothing. The caller starts it on a behaviour of its own.
  eng::Task ShowCoinAnimation() override;

  // Button handlers; the layout binds them.
  void OnPausePress();
  void OnZoomButtonStateChange(bool state);
  void OnContinuePress();
  void OnRetryPress();
  void OnNextLevelPress();
  void OnMainMenuPress();
  void OnStartGamePress();

  void OnCreate() override;
  void OnFrame() override;

 private:
  // The first SetMenu of the scene: (re)load the table and translate every label.
  void ApplyLocalization();
  // Gives the art icons their textures when the window has its renderer.
  void ResolveArtIcons();
  // Points the keys and pads at the menu shown (none while playing).
  void FocusMenu(MenuTypes menu);
  // The session's role once the match is set up, else the launch choice.
  bool IsHost() const;
  // Hint text "" with the timer full, as the retry and next-level presses leave it.
  void ClearHint();

  MenuTypes currentMenu_ = MenuTypes::NONE;
  int interfaceUpdates_ = 0;
  int resultsShown_ = 0;
};

}  // namespace game
