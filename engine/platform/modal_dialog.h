#pragma once
// The in-game modal dialog: a title, a message and up to three buttons, drawn on the canvas's
// modal layer above everything, over a dimmed screen that takes every press meant for what is
// below it (the hit test stops there too). A button is shown only when it has both a text and a
// callback; left to right they are neutral, negative, positive. Pressing one closes the dialog,
// then runs that button's callback, once however many presses arrive in the frame. Escape (or
// the phone's back key) closes the top dialog without a callback. Dialogs opened while one
// shows stack on top of it.
// Keyboard, on the top dialog only: the first arrow key or Tab selects the right-most button,
// the next ones move the selection round; Enter or Space presses the selected button (nothing
// before one is selected, so a key held from the menu below cannot answer by accident). The
// keys a dialog uses are taken from the frame, so nothing below sees them.
#include "engine/platform/dialog_host.h"
#include "engine/ui/element.h"

namespace eng::ui {
class Canvas;
}

namespace eng {

// Shows `request` on `canvas`; returns the dialog (its full-screen root), alive until closed.
ui::Element& ShowModalDialog(ui::Canvas& canvas, const DialogRequest& request);
// Closes a dialog without running any callback.
void CloseModalDialog(ui::Element& dialog);
// Dialogs open on `canvas`.
int OpenModalDialogCount(ui::Canvas& canvas);

}  // namespace eng
