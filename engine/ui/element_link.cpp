/*
 * Passes the component's enable, disable and destroy callbacks on to one linked element; a link
 * without an element does nothing.
 */
#include "engine/ui/element_link.h"

#include "engine/ui/element.h"

namespace eng::ui {

ElementLink::ElementLink(Element* element) {
  SetElement(element);
}

void ElementLink::SetElement(Element* element) {
  element_ = element ? element->GetRef() : Ref<Element>();
  // Applied at once, since OnEnable may already have run before the element was set.
  if (element) element->SetActive(IsActiveAndEnabled());
}

void ElementLink::OnEnable() {
  if (Element* e = element_.Get()) e->SetActive(true);
}

void ElementLink::OnDisable() {
  if (Element* e = element_.Get()) e->SetActive(false);
}

void ElementLink::OnDestroy() {
  if (Element* e = element_.Get(); e && destroyWithObject) e->Destroy();
}

}  // namespace eng::ui
