/*
 * Stores recipes by name, found by linear search. Registering a known name swaps its recipe in
 * place, so pointers already handed out see the new one.
 */
#include "engine/core/object_template.h"

namespace eng {

const ObjectTemplate& TemplateSet::Register(std::string name,
                                            std::function<void(SceneObject&)> build) {
  for (auto& t : templates_) {
    if (t.name == name) {
      t.build = std::move(build);
      return t;
    }
  }
  templates_.push_back({std::move(name), std::move(build)});
  return templates_.back();
}

const ObjectTemplate* TemplateSet::Find(std::string_view name) const {
  for (auto& t : templates_)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace eng
