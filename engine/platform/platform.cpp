/*
 * Carries out the game's requests to the device through SDL, or through the address opener that is
 * set. A function given to SetUrlOpener goes before the backend.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {

void Platform::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  milliseconds = std::min(milliseconds, 5000);
  // Raised before the checks for input and a pad, so listeners hear of the shortened request even
  // on a machine that cannot rumble.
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
  if (!opener_) return urls_->Open(url);
  const bool ok = opener_(url);
  if (!ok) log::Error("Can't open " + url);
  return ok;
}

std::string Platform::PreferredLanguage() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      // Copied, because the list it points into is freed below; the country is not used.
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

}  // namespace eng
