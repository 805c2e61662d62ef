#pragma once
// Where dialogs are shown: a title, a message and up to three buttons, each with its own
// callback. The desktop shows them in the game window (CanvasDialogHost); a phone build hands
// the platform's own alert dialog to Platform::SetDialogHost.
//
// Contract for every host: Show returns at once; a button is there only when it has both a text
// and a callback; a press runs that button's callback once, later, on the main thread, and
// closes the dialog. A dialog dismissed without a press (back key) runs no callback.
#include <functional>
#include <string>

namespace eng {

struct DialogButton {
  std::string text;
  std::function<void()> onClick;
  bool Shown() const { return !text.empty() && static_cast<bool>(onClick); }
};

struct DialogRequest {
  std::string title;
  std::string message;
  DialogButton positive;
  DialogButton negative;
  DialogButton neutral;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // False, with an error line, when the dialog cannot be shown; its callbacks then never run.
  virtual bool ShowDialog(const DialogRequest& request) = 0;
};

}  // namespace eng
