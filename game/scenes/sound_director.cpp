/*
 * Picks the music and plays the interface, outcome and countdown sounds of a scene, mostly by
 * polling game state each frame. OnFirstFrame notes the current outcome and hooks menu navigation;
 * OnFrame then handles focus, volumes, track, stingers and the countdown. Fields keep the last
 * values seen, so that polled sounds go out only on a change. With no audio service, or a silent
 * one, only the focus handling still runs.
 */
#include "game/scenes/sound_director.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "game/actors/boss_controller.h"
#include "game/actors/player_controller.h"
#include "game/base/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/menu_main.h"
#include "game/multiplayer/match_messages.h"
#include "game/support/event_sounds.h"
#include "game/support/music_tracks.h"

namespace game {

namespace {

void PlayFlat(eng::Scene& scene, std::string_view name) {
  if (auto* audio = scene.Service<eng::Audio>()) audio->Play(audio->Clip(name));
}

bool Deathmatch() {
  return GameData::isMultiplayer && GameData::gamemode == GameData::GameMode::DEATHMATCH;
}

// The level's menus are up (paused, or the run is over): presses there are menu presses, while
// in play they are the touch controls.
bool MenuShown(const eng::Scene& scene) {
  if (scene.Find<MainMenu>()) return true;
  const auto* manager = scene.Find<GameManager>();
  return manager && (manager->isPaused || manager->isGameEnd || !manager->mp_isGameStarted());
}

}  // namespace

std::string_view SoundDirector::ChooseTrack(const eng::Scene& scene) {
  // The menu is tested first because the GameData flags are static and could still describe a
  // deathmatch while the menu is up.
  if (scene.Find<MainMenu>()) return music::kMenu;
  if (Deathmatch()) return music::kMatch;
  if (const auto* boss = scene.Find<BossController>())
    if (boss->rememberPlayerFlag && boss->health > 0) return music::kBoss;
  return music::kLevel;
}

void SoundDirector::OnFirstFrame() {
  const auto* audio = GetScene().Service<eng::Audio>();
  if (!audio || audio->IsSilent()) return;
  // Starting from the present outcome keeps Stingers from playing a win or loss that was already
  // set.
  outcome_ = GameOutcome::Get();
  if (auto* canvas = GetScene().System<eng::ui::Canvas>()) {
    // The scene outlives its canvas, so the handler holds the scene, not this behaviour.
    eng::Scene* scene = &GetScene();
    canvas->Navigator().OnNavigate.Subscribe([scene](eng::ui::NavigationEvent e) {
      using E = eng::ui::NavigationEvent;
      if (e == E::Moved || e == E::Changed)
        PlayFlat(*scene, sounds::kUiMove);
      else if (MenuShown(*scene))  // in play, presses are the touch controls
        PlayFlat(*scene, sounds::kUiPress);
    });
  }
}

void SoundDirector::OnFrame() {
  GameManager* manager = GetScene().Find<GameManager>();
  const bool single = !GameData::isMultiplayer;
  auto* audio = GetScene().Service<eng::Audio>();
  const bool silent = !audio || audio->IsSilent();

  // Headless runs have no window: always focused.
  const auto* window = GetScene().Service<eng::Window>();
  const bool focused = !window || window->HasFocus();
  // Only a change of focus acts: regaining it ends the ducking but leaves the game paused, and
  // this runs before the silent return so that the pause works without sound.
  if (focused != focused_) {
    focused_ = focused;
    if (!silent) audio->SetDucked(!focused);
    // A single-player game does not go on while the player looks elsewhere.
    if (!focused && single && manager && !manager->isPaused && !manager->isGameEnd)
      manager->TogglePause();
  }
  if (silent) return;

  if (effects_ != GameData::volume) audio->SetEffectsVolume(effects_ = GameData::volume);
  if (music_ != GameData::musicVolume) audio->SetMusicVolume(music_ = GameData::musicVolume);
  audio->PlayMusic(ChooseTrack(GetScene()));
  // Sent every frame, so the music resumes by itself once the pause ends.
  audio->PauseMusic(manager && single && manager->isPaused);
  Stingers(manager);
  LowTime(manager);
}

void SoundDirector::Stingers(GameManager* manager) {
  const GameOutcome::Value outcome = GameOutcome::Get();
  if (outcome != outcome_) {
    outcome_ = outcome;
    if (outcome == GameOutcome::Won) PlayFlat(GetScene(), sounds::kWin);
    if (outcome == GameOutcome::Lost) PlayFlat(GetScene(), sounds::kLose);
  }
  // A deathmatch's end: the winner hears the win, everyone else the loss.
  const bool running = manager && Deathmatch() && manager->mp_isGameStarted();
  // True only on the frame where a running match stops; if the manager is gone too, no sound
  // plays.
  if (matchRunning_ && !running && manager) {
    const auto players = GetScene().FindAll<PlayerController>(true);
    std::vector<int> scores;
    for (const PlayerController* p : players) scores.push_back(p->mp_score.Value());
    const auto winner = match::DeathmatchWinner(scores);
    // The winner is an index into players, which works because scores was filled in the same
    // order. No winner counts as a loss for everyone.
    const bool won = winner && players[*winner]->IsLocalPlayer();
    PlayFlat(GetScene(), won ? sounds::kWin : sounds::kLose);
  }
  matchRunning_ = running;
}

void SoundDirector::LowTime(GameManager* manager) {
  const eng::NetworkSession* net = manager ? manager->Session() : nullptr;
  if (!net || !Deathmatch() || !manager->mp_isGameStarted()) {
    // Forgetting the last second lets the next match tick from its first counted second.
    lastTick_ = -1;
    return;
  }
  const double left = GameData::dm_gameTime - (net->NetworkTime() - manager->mp_gameStartTime);
  if (left <= 0 || left > kTickSeconds) return;
  // Rounding up gives one tick per second: 4.2 left counts as 5, and the next tick comes when 4.0
  // is reached. Zero never ticks, as the check above returns first.
  const int second = static_cast<int>(std::ceil(left));
  if (second == lastTick_) return;
  lastTick_ = second;
  PlayFlat(GetScene(), sounds::kTimeTick);
}

void AddSoundDirector(eng::Scene& scene) {
  scene.CreateObject("SoundDirector").Add<SoundDirector>();
}

}  // namespace game
