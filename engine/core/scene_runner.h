#pragma once
// Runs the game: owns the clock, the current scene and the registered scene builders.
// Loading a scene by name happens at the end of the current frame (or at once if none runs).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/scene.h"

namespace eng {

class SceneRunner {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneRunner(Services& services) : services_(services) {}
  SceneRunner(const SceneRunner&) = delete;
  SceneRunner& operator=(const SceneRunner&) = delete;
  ~SceneRunner();

  void RegisterScene(std::string name, Builder builder);
  // Runs for every new scene before its builder (adds physics, renderer, ...).
  void AddSceneSetup(Builder setup) { setups_.push_back(std::move(setup)); }
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  // False, with an error line, for a name that was never registered.
  bool LoadScene(const std::string& name);

  Scene* Current() const { return current_.get(); }
  Time& GetTime() { return time_; }
  Services& GetServices() { return services_; }

  // One frame of the current scene, then any scene load asked for during it.
  void Frame(float realSeconds, bool render);
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Raised once before the process ends (settings are saved here).
  Event<> OnQuit;

 private:
  void SwitchTo(const std::string& name);
  Services& services_;
  Time time_;
  std::map<std::string, Builder> builders_;
  std::vector<Builder> setups_;
  std::unique_ptr<Scene> current_;
  std::string pending_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

}  // namespace eng
