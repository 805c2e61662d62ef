#pragma once
// Ties an interface element to a scene object: the element is shown while the object is active
// in the hierarchy and destroyed with it. Pooled labels (floating texts, captions) use it so
// that pooling by activation shows and hides their text.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace eng::ui {

class Element;

class ElementLink : public Behaviour {
 public:
  explicit ElementLink(Element* element = nullptr);
  void SetElement(Element* element);
  Element* Get() const { return element_.Get(); }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(element_.Get());
  }
  // Destroy the element when the object goes (default true).
  bool destroyWithObject = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Ref<Element> element_;
};

}  // namespace eng::ui
