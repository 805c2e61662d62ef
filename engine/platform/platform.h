#pragma once
// Platform services: vibration, opening a web page, dialogs, interstitial ads, the system
// language and keeping the screen awake. The app owns one and registers it in Services.
//
// Each service that reaches outside the game sits behind its own small interface (DialogHost,
// UrlOpener, AdService); the Platform starts with the desktop forms (CanvasDialogHost,
// XdgUrlOpener, DesktopAdService) and a phone build hands in its own through the setters.
// Backends handed in are not owned and must outlive the Platform's use of them.
//
// Vibrate becomes a rumble of the first game controller that has one, else nothing; every
// request is also raised on OnVibrate (tests and settings checks listen there).
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/canvas_dialog_host.h"
#include "engine/platform/desktop_ad_service.h"
#include "engine/platform/dialog_host.h"
#include "engine/platform/modal_dialog.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/xdg_url_opener.h"

namespace eng {

class Input;
class SceneRunner;

namespace ui {
class Canvas;
}

class Platform {
 public:
  explicit Platform(Input* input = nullptr) : input_(input) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Requests longer than 5 s are cut to 5 s; zero or negative ones are ignored.
  void Vibrate(int milliseconds);
  Event<int> OnVibrate;

  // False, with an error line, when the page could not be opened (an empty address, a refusal
  // of the backend, a failed start).
  bool OpenUrl(const std::string& url);
  // Takes the place of the backend for every address (tests: no browser ever starts).
  void SetUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
  void SetUrlBackend(UrlOpener* backend) { urls_ = backend ? backend : &desktopUrls_; }

  // The user's first preferred language as a lower-case code ("en", "ru"); "en" when unknown.
  static std::string PreferredLanguage();
  static void KeepScreenOn(bool on);

  // Desktop dialogs: where the modal card goes.
  void SetCanvasProvider(std::function<ui::Canvas*()> provider) {
    canvasDialogs_.SetCanvasProvider(std::move(provider));
  }
  void UseCurrentSceneCanvas(SceneRunner& runner) { canvasDialogs_.UseCurrentSceneCanvas(runner); }
  void SetDialogHost(DialogHost* host) { dialogs_ = host ? host : &canvasDialogs_; }
  DialogHost& Dialogs() { return *dialogs_; }
  // False, with an error line, when the dialog cannot be shown.
  bool ShowDialog(const DialogRequest& request) { return dialogs_->ShowDialog(request); }

  void SetAdService(AdService* service) { ads_ = service ? service : &desktopAds_; }
  AdService& Ads() { return *ads_; }

 private:
  Input* input_;
  std::function<bool(const std::string&)> opener_;
  CanvasDialogHost canvasDialogs_;
  XdgUrlOpener desktopUrls_;
  DesktopAdService desktopAds_;
  DialogHost* dialogs_ = &canvasDialogs_;
  UrlOpener* urls_ = &desktopUrls_;
  AdService* ads_ = &desktopAds_;
};

}  // namespace eng
