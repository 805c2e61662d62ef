#pragma once
// The in-game modal dialog: a title, a message and up to three buttons, drawn on the canvas's
// modal layer above everything, over a dimmed screen that takes every press meant for what is
// below it (the hit test stops there too). A button is shown only when it has both a text and a
// callback; left to right they are neutral, negative, positive. Pressing one closes the dialog,
// then runs that button's callback. Escape (or the phone's back key) closes the top dialog
// without a callback. Dialogs opened while one shows stack on top of it.
#include <functional>
#include <string>

#include "engine/ui/element.h"

namespace eng::ui {
class Canvas;
}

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

// Shows `request` on `canvas`; returns the dialog (its full-screen root), alive until closed.
ui::Element& ShowModalDialog(ui::Canvas& canvas, const DialogRequest& request);
// Closes a dialog without running any callback.
void CloseModalDialog(ui::Element& dialog);
// Dialogs open on `canvas`.
int OpenModalDialogCount(ui::Canvas& canvas);

}  // namespace eng
