#pragma once
// Platform services with desktop forms: vibration, opening a web page, the system language,
// keeping the screen awake, and the in-game modal dialog. The app owns one and registers it in
// Services; it holds no state beyond what it was given.
//
// Vibrate becomes a rumble of the first game controller that has one, else nothing; every
// request is also raised on OnVibrate (tests and settings checks listen there). OpenUrl goes
// through SDL_OpenURL unless an opener is set (tests set one so no browser ever starts).
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/platform/modal_dialog.h"

namespace eng {

class Input;
class SceneRunner;

namespace ui {
class Canvas;
}

class Platform {
 public:
  explicit Platform(Input* input = nullptr) : input_(input) {}

  // Requests longer than 5 s are cut to 5 s; zero or negative ones are ignored.
  void Vibrate(int milliseconds);
  Event<int> OnVibrate;

  // False, with an error line, when the page could not be opened.
  bool OpenUrl(const std::string& url);
  void SetUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  // The user's first preferred language as a lower-case code ("en", "ru"); "en" when unknown.
  static std::string PreferredLanguage();
  static void KeepScreenOn(bool on);

  // Where dialogs go: the app points this at the current scene's canvas.
  void SetCanvasProvider(std::function<ui::Canvas*()> provider) { canvas_ = std::move(provider); }
  // Dialogs go to the canvas of the runner's current scene (made there if it has none).
  void UseCurrentSceneCanvas(SceneRunner& runner);
  // False, with an error line, when there is no canvas to show it on.
  bool ShowDialog(const DialogRequest& request);

 private:
  Input* input_;
  std::function<bool(const std::string&)> opener_;
  std::function<ui::Canvas*()> canvas_;
};

}  // namespace eng
