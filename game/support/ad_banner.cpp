#include "game/support/ad_banner.h"

namespace game {

void AdBanner::Load(eng::AdService* service) {
  service_ = service;
  if (service) service->Initialize(&AdBanner::HandleInitCompleteAction);
}

void AdBanner::HandleInitCompleteAction() {
  // The service may call from its own thread; the interstitial is made on the main thread.
  if (eng::AdService* service = service_.load()) service->RunInNextUpdate(&RequestInterstitial);
}

void AdBanner::RequestInterstitial() {
  eng::AdService* service = service_.load();
  if (!service) return;  // reset while the call waited
  interstitialAd.reset();
  interstitialAd = service->CreateInterstitial(interstitialAdUnitId);
  if (!interstitialAd) return;
  eng::Interstitial* ad = interstitialAd.get();
  // The slot owns its event, so the handler cannot outlive the slot it reloads.
  ad->OnAdClosed.Subscribe([ad] { ad->LoadAd(CreateAdRequest()); });
  ad->LoadAd(CreateAdRequest());
}

eng::AdRequest AdBanner::CreateAdRequest() {
  eng::AdRequest request;
  request.childDirected = false;
  return request;
}

void AdBanner::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void AdBanner::Reset() {
  interstitialAd.reset();
  service_ = nullptr;
}

}  // namespace game
