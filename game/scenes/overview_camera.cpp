/*
 * Fits an orthographic camera around the level grid on the first frame and after later level
 * loads, dropping the subscription on destruction if the level still exists.
 */
#include "game/scenes/overview_camera.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/level/level_manager.h"

namespace game {

void OverviewCamera::OnFirstFrame() {
  level_ = GetScene().Find<LevelManager>();
  if (!level_) return;
  subscription_ = level_->OnLevelLoaded.Subscribe([this] { Frame(*level_); }, this);
  // A level loaded before the subscription gives no event here; Frame returns early while the size
  // is still zero.
  Frame(*level_);
}

void OverviewCamera::OnDestroy() {
  if (level_ && !level_->IsDestroyed()) level_->OnLevelLoaded.Unsubscribe(subscription_);
}

void OverviewCamera::Frame(const LevelManager& level) {
  auto* camera = Object().Get<eng::Camera>();
  if (!camera || level.size.x <= 0 || level.size.y <= 0) return;
  const eng::Vec3 low = level.GetPositionByTile({0, 0, 0});
  const eng::Vec3 high = level.GetPositionByTile({level.size.x, level.size.y, 0});
  const eng::Vec2 center{(low.x + high.x) / 2, (low.y + high.y) / 2};
  const eng::Vec2 screen = camera->ScreenSize();
  const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
  const float halfHeight = (high.y - low.y) / 2 + margin;
  const float halfWidth = (high.x - low.x) / 2 + margin;
  // orthographicSize is half the view's height: a span of 32 by 10 units with margin 1 at 16:9
  // needs max(6, 17 / 1.78), about 9.6.
  camera->orthographicSize = std::max(halfHeight, halfWidth / aspect);
  Object().SetPosition(eng::Vec3(center, -10));
}

}  // namespace game
