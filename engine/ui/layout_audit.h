#pragma once
// Finds what a player would see cut or piled up on a screen: a text bigger than its box, two
// things drawn over each other, anything outside the window. The boxes are the active texts
// (where their letters are drawn), the controls and the plain pictures and cards under the given
// roots. A card or picture may hold other boxes wholly (that is what it is for) and a control
// its own children; any other two boxes that share more than a pixel each way are reported.
// Clear panels only group and are not boxes.
#include <string>
#include <vector>

#include "engine/ui/rect.h"

namespace eng::ui {

class Canvas;
class Element;

struct LayoutProblem {
  std::string what;           // "cut", "overlap" or "outside"
  std::string first, second;  // element paths ("Page/Card/Title"); second only for overlaps
  std::string Describe() const;
};

std::vector<LayoutProblem> AuditLayout(const Canvas& canvas, const std::vector<Element*>& roots);

}  // namespace eng::ui
