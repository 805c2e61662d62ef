#pragma once
// A bare scene for core tests: no physics, no window.
#include <string>
#include <vector>

#include "engine/core/scene.h"

struct CoreFixture {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Test", time, services};
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) scene.Frame(dt, true);
  }
};

// Appends every engine call it receives to a shared journal as "<name>.<call>".
class Recorder : public eng::Behaviour {
 public:
  Recorder(std::vector<std::string>& journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const std::string& what) { journal_.push_back(name_ + "." + what); }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};
