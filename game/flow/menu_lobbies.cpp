// The main menu's list of games to join and joining by address.
#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/base/game_data.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_parts.h"
#include "game/multiplayer/lobby_manager.h"

namespace game {

using namespace menu_parts;

// --- joining -----------------------------------------------------------------------------------

void MainMenu::OnLobbyUpdate(const std::vector<Lobby>& lobbies) {
  // A line when games come or go (not per announcement), with the addresses only: names and
  // data are the peers' own text.
  if (lobbies.size() != lobbiesLogged_) {
    lobbiesLogged_ = lobbies.size();
    std::string where;
    for (const Lobby& l : lobbies) where += " " + l.ip + ":" + std::to_string(l.port);
    eng::log::Info("MainMenu: games to join: " + std::to_string(lobbies.size()) + where);
  }
  if (!ActiveIn(PlayTogetherMenu) || !lobbyList || !lobbyItemTemplate) return;
  // The items stay and take the new texts: an item destroyed under a finger loses its press.
  // Item i always joins the list's entry i.
  if (std::any_of(lobbyItems.begin(), lobbyItems.end(), [](const auto& r) { return !r.Get(); })) {
    for (auto& item : lobbyItems)
      if (auto* e = item.Get()) e->Destroy();
    lobbyItems.clear();
  }
  while (lobbyItems.size() > lobbies.size()) {
    lobbyItems.back().Get()->Destroy();
    lobbyItems.pop_back();
  }
  for (std::size_t i = 0; i < lobbies.size(); ++i) {
    if (i == lobbyItems.size()) lobbyItems.push_back(AddLobbyItem(static_cast<int>(i)).GetRef());
    ShowLobby(*lobbyItems[i].Get(), lobbies[i]);
  }
  SetShown(noLobbiesLabel, lobbies.empty());
}

eng::ui::Element& MainMenu::AddLobbyItem(int index) {
  lobbyItemTemplate->SetActive(true);
  eng::ui::Element& copy = lobbyList->AddClone(*lobbyItemTemplate);
  lobbyItemTemplate->SetActive(false);
  copy.SetAsLastSibling();
  auto* button = dynamic_cast<eng::ui::Button*>(&copy);
  if (!button) {
    std::vector<eng::ui::Button*> buttons;
    copy.FindAll(buttons, true);
    if (!buttons.empty()) button = buttons.front();
  }
  if (button) {
    button->OnClick.UnsubscribeAll(this);
    button->OnClick.Subscribe([this, index] { OnLobbyConnectClick(index); }, this);
  }
  return copy;
}

void MainMenu::ShowLobby(eng::ui::Element& item, const Lobby& lobby) {
  // The item's own labels, found by the names of the template's.
  const auto label = [&item](const eng::ui::Text* inTemplate) {
    return inTemplate ? item.Find<eng::ui::Text>(inTemplate->Name()) : nullptr;
  };
  SetLabel(label(lobbyName), lobby.name);
  const std::size_t semicolon = lobby.data.find(';');
  // Data without a ';' (not one of this game's lobbies) shows whole as the map.
  SetLabel(label(lobbyMapName), lobby.data.substr(0, semicolon));
  SetLabel(label(lobbyPlayerCount),
           semicolon == std::string::npos ? std::string() : lobby.data.substr(semicolon + 1));
}

void MainMenu::OnLobbyConnectClick(int id) {
  if (!lobbyManager) return;
  const std::vector<Lobby> lobbies = lobbyManager->lobbyList();
  if (id < 0 || id >= static_cast<int>(lobbies.size())) return;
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

bool MainMenu::ParseJoinAddress(const std::string& text, std::string& address, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  // Four decimal parts of 0..255.
  const std::string host = text.substr(0, colon);
  int parts = 0;
  std::size_t at = 0;
  while (at <= host.size()) {
    const std::size_t dot = std::min(host.find('.', at), host.size());
    const char* first = host.data() + at;
    const char* last = host.data() + dot;
    int value = -1;
    const auto [ptr, ec] = std::from_chars(first, last, value);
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
    if (AddressInput) AddressInput->color = {0.55f, 0.2f, 0.2f, 1};
    return;
  }
  // A lobby heard from that address tells the mode; otherwise it is a deathmatch.
  GameData::GameMode mode = GameData::GameMode::DEATHMATCH;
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

}  // namespace game
