#pragma once
// Engine services (input, audio, resources, the store, random, the network...) by type.
// The app registers them; behaviours look them up through their scene. Nothing is owned here.
#include <typeindex>
#include <unordered_map>

namespace eng {

class Services {
 public:
  template <class T>
  void Set(T* service) {
    map_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* Get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<std::type_index, void*> map_;
};

}  // namespace eng
