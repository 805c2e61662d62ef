#pragma once
// Object templates: named recipes that build a scene object. A copy runs the recipe on a fresh
// object and carries the template's name (pools, for one, recognise copies by it).
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class SceneObject;

struct ObjectTemplate {
  std::string name;
  // Fills a fresh object (behaviours, children, tag, layer). Lifecycle calls wait until it ends.
  std::function<void(SceneObject&)> build;
};

// The templates of one scene. Pointers to registered templates stay valid for its life.
class TemplateSet {
 public:
  const ObjectTemplate& Register(std::string name, std::function<void(SceneObject&)> build);
  const ObjectTemplate* Find(std::string_view name) const;
  std::size_t Count() const { return templates_.size(); }

 private:
  std::deque<ObjectTemplate> templates_;
};

}  // namespace eng
