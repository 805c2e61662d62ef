// The player's driver: keyboard and touch driving, fire on the press only, zoom, the pause
// rules, the retry menu at death with the ad count, and nickname choice.
#include <gtest/gtest.h>

#include <cmath>

#include "actor_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/render/camera.h"
#include "game/actors/player_camera.h"

namespace game {
namespace player_controller_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;
using Menu = UIController::MenuTypes;

// One tank in the middle of a wide room, so that half a second of driving or a few frames of
// bullet flight meet no wall.
std::string OpenRoom() {
  return Level(Room(30, 30), {Entity("Player", 15.5f, 15.5f)});
}

// Looks below the player's tank and does not check the result, so it needs a level with a player
// that carries a camera.
float CameraSize(const ActorScene& s) {
  return s.Player()->Object().GetInChildren<eng::Camera>(true)->orthographicSize;
}

TEST(PlayerController, ShowsTheHudAtStartAndTheCameraAtNormalSize) {
  ActorScene s(OpenRoom());
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::MAIN);
  EXPECT_FLOAT_EQ(CameraSize(s), 7);
  EXPECT_EQ(eng::Camera::Main(*s.scene), s.Player()->Object().GetInChildren<eng::Camera>());
}

TEST(PlayerController, TheKeyboardDrivesAndTurns) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  s.input.KeyDown(SDL_SCANCODE_UP);
  s.Seconds(0.5f);
  s.input.KeyUp(SDL_SCANCODE_UP);
  // Half a second at 5 units a second is 2.5 units, from 15.5 to 18; the 0.2 allows for the frames
  // in which the tank starts and stops.
  EXPECT_NEAR(tank.Object().Position().y, 15.5f + 5 * 0.5f, 0.2f);
  // The release has to be read in a frame before the body comes to rest, so the speed is checked
  // only after two more.
  s.Frame(2);
  EXPECT_NEAR(tank.body->Velocity().Length(), 0, 1e-3f);
  // Right turns clockwise at the turn rate.
  s.input.KeyDown(SDL_SCANCODE_RIGHT);
  s.Seconds(0.5f);
  s.input.KeyUp(SDL_SCANCODE_RIGHT);
  // AngleDelta gives the signed turn from 0, so a rotation kept as 310 also counts as -50: 100
  // degrees a second for half a second, clockwise being negative.
  EXPECT_NEAR(eng::AngleDelta(0, tank.Object().Rotation()), -50, 3);
}

TEST(PlayerController, HoldingFireShootsOnceOnTheKeyboard) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  // Without a delay between shots, only the need for a new press can hold the count at one over
  // the ten frames.
  tank.shootDelay = 0;
  s.input.KeyDown(SDL_SCANCODE_SPACE);
  s.Frame(10);
  EXPECT_EQ(s.Bullets().size(), 1u);
  s.input.KeyUp(SDL_SCANCODE_SPACE);
  // The release needs a frame of its own: up and down again within one frame might not be seen as
  // a new press.
  s.Frame();
  s.input.KeyDown(SDL_SCANCODE_SPACE);
  s.Frame();
  EXPECT_EQ(s.Bullets().size(), 2u);
}

TEST(PlayerController, HoldingTheTouchFireButtonShootsOnce) {
  ActorScene s(OpenRoom());
  // In mobile mode the driver reads the HUD's fields, so the test plays the finger by setting
  // fireButton directly.
  s.input.SetMobile(true);
  TankController& tank = *s.Player();
  tank.shootDelay = 0;
  // Given first so that the shot below has an invulnerability to end.
  tank.GiveInvulnerability();
  s.ui->fireButton = true;
  s.Frame(10);
  EXPECT_EQ(s.Bullets().size(), 1u);
  EXPECT_FALSE(tank.mp_isInvulnerable.Value()) << "a shot ends the invulnerability";
  s.ui->fireButton = false;
  s.Frame();
  s.ui->fireButton = true;
  s.Frame();
  EXPECT_EQ(s.Bullets().size(), 2u);
}

TEST(PlayerController, TheShotDelayStillAppliesToPresses) {
  ActorScene s(OpenRoom());
  // shootDelay keeps its default here. The three presses take six frames in all, about 0.1
  // seconds, so the second and third fall within the delay of the first shot.
  for (int i = 0; i < 3; ++i) {
    s.input.KeyDown(SDL_SCANCODE_SPACE);
    s.Frame();
    s.input.KeyUp(SDL_SCANCODE_SPACE);
    s.Frame();
  }
  EXPECT_EQ(s.Bullets().size(), 1u);
}

TEST(PlayerController, ZoomSwitchesOnlyOnChangesAndPauseResetsIt) {
  ActorScene s(OpenRoom());
  s.input.SetMobile(true);
  s.ui->zoomButton = true;
  s.Frame();
  EXPECT_FLOAT_EQ(CameraSize(s), 15);
  // Something else sets the size; a held button does not set it again.
  s.Player()->Object().GetInChildren<eng::Camera>()->orthographicSize = 9;
  s.Frame();
  EXPECT_FLOAT_EQ(CameraSize(s), 9);
  s.ui->zoomButton = false;
  s.Frame();
  EXPECT_FLOAT_EQ(CameraSize(s), 7);
  // Zoomed out again before the pause: at size 7 already, the camera could not show that the pause
  // resets it.
  s.ui->zoomButton = true;
  s.Frame();
  s.ui->isPauseDown = true;
  s.Frame();
  EXPECT_TRUE(s.game->isPaused);
  EXPECT_FLOAT_EQ(CameraSize(s), 7);
  EXPECT_FALSE(s.ui->zoomButton);
}

TEST(PlayerController, TheStickTurnsSmoothlyTowardsItsHeading) {
  ActorScene s(OpenRoom());
  s.input.SetMobile(true);
  // 0 selects the stick, where the HUD gives a heading to reach; 1 selects the D-pad, where it
  // gives a direction to turn in.
  GameData::controlType = 0;
  TankController& tank = *s.Player();
  s.ui->angle = 90;
  s.ui->verticalAxis = 0.5f;
  // Three frames are 0.05 seconds: the tank must have left 0 but not reached 90, which rules out a
  // snap to the heading.
  s.Frame(3);
  const float early = tank.Object().Rotation();
  EXPECT_GT(early, 1);
  EXPECT_LT(early, 89);
  s.Seconds(1);
  EXPECT_NEAR(tank.Object().Rotation(), 90, 1);
  // Driving at half deflection: half speed along the facing (-x at 90 degrees).
  EXPECT_NEAR(tank.body->Velocity().x, -2.5f, 0.05f);
}

TEST(PlayerController, TheDPadTurnsAtTheTurnRate) {
  ActorScene s(OpenRoom());
  s.input.SetMobile(true);
  GameData::controlType = 1;
  s.ui->horizontalAxis = -1;  // left: counter-clockwise
  s.Seconds(0.5f);
  // The same 100 degrees a second as on the keyboard: half a second gives 50, positive because the
  // turn is counter-clockwise.
  EXPECT_NEAR(s.Player()->Object().Rotation(), 50, 3);
}

// One state that forbids a pause. setUp runs once the level is built and before any input, so the
// state is in place when the driver reads the press; why names the case in a failure message.
struct PauseCase {
  const char* why;
  std::function<void(ActorScene&)> setUp;
};

class PauseIgnored : public ::testing::TestWithParam<PauseCase> {};

// Both ways to ask for a pause are used, Escape in the first frame and the HUD's button in the
// second, with one check after them.
TEST_P(PauseIgnored, WhenItMustNotPause) {
  ActorScene s(OpenRoom());
  GetParam().setUp(s);
  s.input.KeyDown(SDL_SCANCODE_ESCAPE);
  s.Frame();
  s.input.KeyUp(SDL_SCANCODE_ESCAPE);
  s.ui->isPauseDown = true;
  s.Frame();
  EXPECT_FALSE(s.game->isPaused) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PauseIgnored,
    ::testing::Values(PauseCase{"dead", [](ActorScene& s) { s.Player()->Kill(); }},
                      PauseCase{
                          "camera move",
                          [](ActorScene& s) {
                            s.Player()->Object().GetInChildren<PlayerCamera>()->isPlayingAnim =
                                true;
                          }},
                      PauseCase{"game over", [](ActorScene& s) { s.game->isGameEnd = true; }}));

TEST(PlayerController, PauseTogglesAndFreezesAStoryLevel) {
  ActorScene s(OpenRoom());
  s.input.KeyDown(SDL_SCANCODE_ESCAPE);
  s.Frame();
  EXPECT_TRUE(s.game->isPaused);
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::PAUSE);
  EXPECT_EQ(s.scene->GetTime().timeScale, 0);
  // The driver must go on reading input while timeScale is 0, or the second press below could not
  // end the pause. This frame also shows that a held key does not toggle again.
  s.Frame();
  EXPECT_TRUE(s.game->isPaused) << "held, not pressed again";
  s.input.KeyUp(SDL_SCANCODE_ESCAPE);
  s.Frame();
  s.input.KeyDown(SDL_SCANCODE_ESCAPE);
  s.Frame();
  EXPECT_FALSE(s.game->isPaused);
}

TEST(PlayerController, DeathShowsTheRetryMenuAndEveryThirdLossAnAd) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  int ads = 0;
  PlayerController::showInterstitialAdHook = [&] { ++ads; };
  // The counter is static and outlives a scene, so it is set to 0 to make the third loss here the
  // one that shows the ad.
  GameData::loseCounter = 0;
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    tank.Kill();
    // Checked before the next frame: the menu opens within Kill itself.
    EXPECT_EQ(s.ui->CurrentMenu(), Menu::RETRY);
    s.Frame();
    // A dead tank ignores Kill, so each round has to revive it for the next loss to count. The
    // counter runs 1, 2, 3, and the third loss shows the ad and puts it back to 0.
    tank.Respawn();
    s.Frame();
  }
  EXPECT_EQ(ads, 1);
  EXPECT_TRUE(log.Contains("Show interstitial ad"));
  EXPECT_EQ(GameData::loseCounter, 0);
  // A fourth death starts the next group of three at 1.
  tank.Kill();
  EXPECT_EQ(GameData::loseCounter, 1);
}

TEST(PlayerController, DeathWhilePausedClosesThePause) {
  ActorScene s(OpenRoom());
  // Paused through the game manager, without a key. No frame runs before the checks, so the death
  // itself must close the pause and then leave the retry menu showing.
  s.game->TogglePause();
  s.Player()->Kill();
  EXPECT_FALSE(s.game->isPaused);
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::RETRY);
}

TEST(PlayerController, ADuplicateNicknameTakesTheFirstFreeNumber) {
  ActorScene s(Level(Room(20, 10), {Entity("Player", 3.5f, 3.5f), Entity("Player", 6.5f, 3.5f),
                                    Entity("Player", 9.5f, 3.5f)}));
  auto players = s.scene->FindAll<PlayerController>();
  ASSERT_EQ(players.size(), 3u);
  players[1]->mp_nicknameVar = "Ann";
  players[2]->mp_nicknameVar = "Ann_1";
  // "Ann" and "Ann_1" are held by the other two players, so the count goes on to 2.
  EXPECT_EQ(players[0]->ChooseNickname("Ann"), "Ann_2");
  EXPECT_EQ(players[0]->ChooseNickname("Bob"), "Bob") << "a unique name is kept";
  EXPECT_EQ(players[1]->ChooseNickname("Ann"), "Ann") << "its own copy does not count";
}

TEST(PlayerController, AllNumberedNicknamesTakenKeepsThePlainOne) {
  std::vector<std::string> entities;
  // A grid of 16 by 16 tanks, 1.5 units apart from 2.5 to 25, which fits inside the 30 by 30 room.
  for (int i = 0; i < 256; ++i)
    entities.push_back(Entity("Player", 2.5f + static_cast<float>(i % 16) * 1.5f,
                              2.5f + static_cast<float>(i / 16) * 1.5f));
  ActorScene s(Level(Room(30, 30), entities));
  auto players = s.scene->FindAll<PlayerController>();
  ASSERT_EQ(players.size(), 256u);
  players[1]->mp_nicknameVar = "Ann";
  // Player 0 asks and player 1 holds the plain name, so number j goes to player j + 1: "Ann_1" to
  // player 2, up to "Ann_254" to player 255, the last one. With no number left the plain name
  // comes back, although it is a duplicate.
  for (int j = 1; j <= 254; ++j)
    players[static_cast<std::size_t>(j + 1)]->mp_nicknameVar = "Ann_" + std::to_string(j);
  EXPECT_EQ(players[0]->ChooseNickname("Ann"), "Ann");
}

}  // namespace player_controller_test
}  // namespace game
