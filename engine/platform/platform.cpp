#include "engine/platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace eng {

void Platform::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  milliseconds = std::min(milliseconds, 5000);
  OnVibrate.Raise(milliseconds);
  if (!input_) return;
  if (SDL_GameController* pad = input_->Pads().FirstWithRumble())
    SDL_GameControllerRumble(pad, 0x7FFF, 0xFFFF, static_cast<Uint32>(milliseconds));
}

bool Platform::OpenUrl(const std::string& url) {
  if (url.empty()) {
    log::Error("Can't open an empty address");
    return false;
  }
  bool ok = opener_ ? opener_(url) : SDL_OpenURL(url.c_str()) == 0;
  if (!ok) log::Error("Can't open " + url + (opener_ ? "" : std::string(": ") + SDL_GetError()));
  return ok;
}

std::string Platform::PreferredLanguage() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      code = locales[0].language;
      std::transform(code.begin(), code.end(), code.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    SDL_free(locales);
  }
  return code;
}

void Platform::KeepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Platform::UseCurrentSceneCanvas(SceneRunner& runner) {
  canvas_ = [&runner]() -> ui::Canvas* {
    Scene* scene = runner.Current();
    return scene ? &ui::Canvas::ForScene(*scene) : nullptr;
  };
}

bool Platform::ShowDialog(const DialogRequest& request) {
  ui::Canvas* canvas = canvas_ ? canvas_() : nullptr;
  if (!canvas) {
    log::Error("Can't show the dialog \"" + request.title + "\": no interface canvas");
    return false;
  }
  ShowModalDialog(*canvas, request);
  return true;
}

}  // namespace eng
