/*
 * Holds one scene at a time and replaces it by name. A load requested while a frame runs waits in
 * pending_ until that frame returns, so the scene isn't torn down beneath its own calls; outside a
 * frame it happens at once.
 */
#include "engine/core/scene_runner.h"

#include "engine/core/log.h"

namespace eng {

SceneRunner::~SceneRunner() {
  current_.reset();
}

void SceneRunner::RegisterScene(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneRunner::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("no scene named \"" + name + "\"");
    return false;
  }
  if (inFrame_)
    pending_ = name;
  else
    SwitchTo(name);
  return true;
}

void SceneRunner::SwitchTo(const std::string& name) {
  log::Info("Loading scene " + name);
  current_.reset();  // the old scene's objects get their destroy calls first
  current_ = std::make_unique<Scene>(name, time_, services_, this);
  current_->BeginBuild();
  for (auto& setup : setups_) setup(*current_);
  builders_[name](*current_);
  current_->EndBuild();
}

void SceneRunner::Frame(float realSeconds, bool render) {
  if (current_) {
    inFrame_ = true;
    current_->Frame(realSeconds, render);
    inFrame_ = false;
  }
  if (!pending_.empty()) {
    std::string next;
    // Emptying pending_ makes one request load once; left filled, the next Frame would rebuild the
    // scene.
    next.swap(pending_);
    SwitchTo(next);
  }
}

}  // namespace eng
