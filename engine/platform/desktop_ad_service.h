#pragma once
// The desktop has no advertising service: it is never ready and its slots never hold an ad, so
// nothing is ever shown. That is the normal case here, so the log says nothing of it.
#include "engine/platform/ad_service.h"

namespace eng {

class DesktopAdService : public AdService {
 public:
  void Initialize(std::function<void()> onReady) override;
  // Nothing on the desktop runs off the main thread, so the callback runs at once.
  void RunInNextUpdate(std::function<void()> callback) override;
  std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
};

}  // namespace eng
