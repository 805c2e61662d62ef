#pragma once
// AdBanner: full-screen interstitial ads, loaded in the background and shown after every third
// loss of the local player (PlayerController counts them).
//
// Lifecycle: Load runs at each start of the main menu. It initialises the advertising service;
// once that is ready, a fresh interstitial is requested on the main thread (the service brings
// the call there). The interstitial lives until the next Load replaces it, and after every close
// it loads a new ad into itself, so one is normally ready for the next show. The desktop's
// service is never ready, so nothing is ever shown there.
//
// Static, as the service outlives scenes. The service given to Load must outlive its use:
// Reset drops it together with the interstitial (the app's end, test fixtures).
#include <atomic>
#include <memory>
#include <string>

#include "engine/platform/ad_service.h"

namespace game {

class AdBanner {
 public:
  // The interstitial ad unit that the advertising service issued for the game.
  static inline std::string interstitialAdUnitId;
  // None until the first request.
  static inline std::unique_ptr<eng::Interstitial> interstitialAd;

  // Initialises `service` and asks for the first interstitial once it is ready. A null
  // service (no platform) does nothing.
  static void Load(eng::AdService* service);
  // Shows the interstitial if one is loaded; otherwise nothing happens.
  static void ShowInterstitialAd();
  static void Reset();

  // --- internal ------------------------------------------------------------------------------
  // Replaces the interstitial with a new one and loads an ad into it.
  static void RequestInterstitial();
  static eng::AdRequest CreateAdRequest();
  // The service's completion callback: may run on any thread.
  static void HandleInitCompleteAction();

 private:
  static inline std::atomic<eng::AdService*> service_{nullptr};
};

}  // namespace game
