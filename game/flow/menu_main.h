#pragma once
// MainMenu: the behaviour of the "MainMenu" scene. It shows one panel at a time (start, level
// pages, games to join, creating a game, options, skin shop), edits GameData's settings and
// progress, listens for lobbies through the scene's LobbyManager and leaves for "LevelLoader"
// with GameData describing what to play.
//
// Lifecycle: the scene builder makes the widgets and sets the references below, all panels
// active so that the first label pass reaches every label; OnFirstFrame loads the texts,
// translates the labels, hides every panel but the start one and starts the lobby listener.
// Every way out of the scene (a level, hosting, joining) stops the listener first; so do
// quitting and the scene's end. Widgets belong to the scene's canvas and outlive the menu.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/base/system_language.h"
#include "game/multiplayer/lobby_datagram.h"

namespace eng::ui {
class Button;
class Dropdown;
class Element;
class InputField;
class Slider;
class Text;
}  // namespace eng::ui

namespace game {

class LobbyManager;
class TankController;

class MainMenu : public eng::Behaviour {
 public:
  // --- panels ------------------------------------------------------------------------------
  eng::ui::Element* Menu = nullptr;
  eng::ui::Element* PlayMenu = nullptr;
  eng::ui::Element* PlayTogetherMenu = nullptr;
  eng::ui::Element* LobbyMenu = nullptr;
  eng::ui::Element* OptionsMenu = nullptr;
  eng::ui::Element* SkinsShop = nullptr;
  // --- labels and widgets --------------------------------------------------------------------
  eng::ui::Text* CoinCountLabel = nullptr;
  eng::ui::Slider* VolumeSlider = nullptr;  // the effects volume
  eng::ui::Slider* MusicSlider = nullptr;
  eng::ui::Text* ControlType = nullptr;
  eng::ui::Text* PositionToggle = nullptr;
  eng::ui::Text* ScoresToggle = nullptr;
  eng::ui::Text* VibrationToggle = nullptr;
  eng::ui::Text* LanguageLabel = nullptr;
  eng::ui::InputField* NicknameInput = nullptr;
  eng::ui::Dropdown* GameModeMenu = nullptr;
  eng::ui::Element* MapListLabel = nullptr;
  eng::ui::Dropdown* MapListMenu = nullptr;
  eng::ui::Element* GameTimeLabel = nullptr;
  eng::ui::Dropdown* GameTimeMenu = nullptr;
  // How many bots may fill empty places (none to three) and how well they play.
  eng::ui::Dropdown* BotsMenu = nullptr;
  eng::ui::Dropdown* BotSkillMenu = nullptr;
  eng::ui::Text* TankCostText = nullptr;
  eng::ui::Element* TankCostIcon = nullptr;
  TankController* TankSkin = nullptr;
  eng::ui::Button* SkinUseButton = nullptr;
  // The shown skin's name, without the "Skin" its asset names end in.
  eng::ui::Text* skinNameLabel = nullptr;
  eng::ui::Element* lobbyList = nullptr;
  eng::ui::Element* lobbyItemTemplate = nullptr;
  eng::ui::Text* lobbyName = nullptr;
  eng::ui::Text* lobbyMapName = nullptr;
  eng::ui::Text* lobbyPlayerCount = nullptr;
  // Shown on the join page while no lobby is heard.
  eng::ui::Element* noLobbiesLabel = nullptr;
  // Connect by address ("ADDR:PORT") for games on networks the announcement does not reach.
  eng::ui::InputField* AddressInput = nullptr;
  eng::ui::Button* AddressConnectButton = nullptr;
  eng::ui::Text* Level[10] = {};
  // The padlocks of levels not reached yet, and "page / pages" under the level buttons.
  eng::ui::Element* LevelLock[10] = {};
  eng::ui::Text* PageLabel = nullptr;
  eng::ui::Button* NextPage = nullptr;
  eng::ui::Button* PrevPage = nullptr;

  // --- tuning ------------------------------------------------------------------------------
  float dialogShowTime = 120;
  float dialogShowDelay = 2;
  float tankSpeed = 2;
  eng::Vec3 skinShopCameraOffset{1.6f, 0.4f, -10};
  eng::Vec3 skinShopPortraitCameraOffset{0, -1.2f, -10};
  // Without a window the game runs as a script or a test, never for a player looking for
  // games: the listener then stays on loopback.
  bool loopbackWithoutWindow = true;

  // --- state ---------------------------------------------------------------------------------
  int currentPage = 0;
  int currentSkin = 0;
  float dialogTimer = 0;
  static inline bool wasDialogShown = false;
  LobbyManager* lobbyManager = nullptr;
  std::vector<eng::Ref<eng::ui::Element>> lobbyItems;

  // --- handlers ------------------------------------------------------------------------------
  void OnPlayClick();
  void OnPlayTogetherClick();
  void OnLobbyMenuClick();
  void OnOptionsClick();
  void OnSkinsShopClick();
  void OnExitClick();
  void OnBackClick();
  void OnVolumeChanged(float value);
  void OnMusicVolumeChanged(float value);
  void OnControlTypeChange();
  void OnHandChange();
  void OnNicknameEdit(const std::string& nickname);
  void OnScoresToggle();
  void OnVibrationToggle();
  // System language, English, Russian, and round again.
  void OnLanguageChange();
  void OnNextPageClick();
  void OnPrevPageClick();
  void OnChoiseLevel(int level);
  void OnNextSkinClick();
  void OnPrevSkinClick();
  void OnUseSkinClick();
  void OnChangeGameMode(int option);
  void OnStartLobbyClick();
  void OnLobbyConnectClick(int id);
  // Joins the game at the address typed ("ADDR:PORT"); a malformed one is refused with a log
  // line and the field is marked, nothing else changes.
  void OnAddressConnectClick();

  void OnLobbyUpdate(const std::vector<Lobby>& lobbies);
  void UpdateTexts();
  void UpdateSkins();
  void UpdateLevelMenu();
  void ShowRateUsDialog();

  // The panel shown now (one of the six).
  eng::ui::Element* ShownPanel() const;
  // What the map list shows for a map: its title in the player's language ("map_NAME"), else
  // its name capitalised.
  static std::string MapTitle(const std::string& map);
  // "ADDR:PORT" with a dotted IPv4 address and a port 1..65535.
  static bool ParseJoinAddress(const std::string& text, std::string& address, int& port);

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void ShowPanel(eng::ui::Element* panel, bool previewTank, bool coinLabel);
  // A new lobby item at the end of the list, joining the list's entry `index` when pressed.
  eng::ui::Element& AddLobbyItem(int index);
  void ShowLobby(eng::ui::Element& item, const Lobby& lobby);
  void StopListening();
  void LoadLevelScene();
  void DetachCamera();
  void RetranslateLabels();
  // The drop-downs' choices (modes, maps, game times) in the player's language.
  void FillChoices();
  // The keys and pads walk this panel's controls; Escape and B on it go back to the start.
  void FocusOn(eng::ui::Element* panel);

  // Label texts as built, so a change of language can translate them again.
  struct Original {
    eng::Ref<eng::ui::Element> label;
    std::string text;
  };
  std::vector<Original> originals_;
  // The listener may go before the menu when the scene closes.
  eng::Ref<LobbyManager> lobbyRef_;
  std::size_t lobbiesLogged_ = 0;  // the number of games to join last written to the log
  bool quitHooked_ = false;
};

}  // namespace game
