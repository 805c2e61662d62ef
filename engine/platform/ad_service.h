#pragma once
// The interstitial advertising service: full-screen ads loaded in the background and shown
// between games. The desktop has none (DesktopAdService); a phone build hands the advertising
// SDK's form to Platform::SetAdService.
//
// Threads: Initialize's completion may arrive on any thread; RunInNextUpdate takes a callback
// from any thread and runs it on the main thread in a later frame. Everything else, and the
// closed event, happens on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace eng {

struct AdRequest {
  // Ads for a general audience: the game is not marked as directed at children.
  bool childDirected = false;
};

// One interstitial slot. Destroying it drops whatever ad it holds.
class Interstitial {
 public:
  virtual ~Interstitial() = default;
  // Starts loading an ad in the background; a failed load leaves nothing to show.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded ad full screen; OnAdClosed follows when the player closes it.
  virtual void Show() = 0;
  Event<> OnAdClosed;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // `onReady` is called once the service can hand out ads (never, where there is none).
  virtual void Initialize(std::function<void()> onReady) = 0;
  virtual void RunInNextUpdate(std::function<void()> callback) = 0;
  // The slot for an ad unit; the caller owns it.
  virtual std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace eng
