#pragma once
// A per-scene engine system (physics world, renderer, network bridge) hooked into the frame.
// The frame order lives in Scene::Frame; systems only fill their steps.
namespace eng {

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Step 1: platform events of this frame have been read (input, network receive).
  virtual void OnFrameBegin() {}
  // Step 2: one fixed step of `dt` scaled seconds; contact calls are delivered inside, after it.
  virtual void FixedStep(float /*dt*/) {}
  // After step 5: the after-every-frame calls ran (network sends go here).
  virtual void OnFrameEnd() {}
  // Step 6: draw (never called headless).
  virtual void Render() {}
  // When the scene closes, before its objects are destroyed.
  virtual void OnSceneClosing() {}
};

}  // namespace eng
