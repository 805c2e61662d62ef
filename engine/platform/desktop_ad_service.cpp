/*
 * Stands in for an ad service with slots that ignore every load and report nothing loaded.
 */
#include "engine/platform/desktop_ad_service.h"

namespace eng {

namespace {

class EmptyInterstitial : public Interstitial {
 public:
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

}  // namespace

void DesktopAdService::Initialize(std::function<void()>) {}

void DesktopAdService::RunInNextUpdate(std::function<void()> callback) {
  // Calling an empty std::function would throw, so an empty callback is skipped.
  if (callback) callback();
}

std::unique_ptr<Interstitial> DesktopAdService::CreateInterstitial(const std::string&) {
  return std::make_unique<EmptyInterstitial>();
}

}  // namespace eng
