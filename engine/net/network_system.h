#pragma once
// The scene system that owns a scene's network session and hooks it into the frame: receive at
// the start of the frame (step 1), send after the after-every-frame calls (step 5). The session
// stops when the scene closes.
//
//   scene.AddSystem<eng::NetworkSystem>(scene);
//   eng::NetworkSession* net = eng::NetworkSystem::SessionOf(scene);
#include "engine/core/scene.h"
#include "engine/core/scene_system.h"
#include "engine/net/network_session.h"

namespace eng {

class NetworkSystem : public SceneSystem {
 public:
  explicit NetworkSystem(Scene& scene, NetworkSession::Clock clock = {})
      : session_(scene, std::move(clock)) {}
  NetworkSession& Session() { return session_; }
  void OnFrameBegin() override { session_.Receive(); }
  void OnFrameEnd() override { session_.Send(); }
  void OnSceneClosing() override { session_.Shutdown(); }

  // The session of a scene, or null when the scene has no network system.
  static NetworkSession* SessionOf(const Scene& scene) {
    auto* s = scene.System<NetworkSystem>();
    return s ? &s->session_ : nullptr;
  }

 private:
  NetworkSession session_;
};

}  // namespace eng
