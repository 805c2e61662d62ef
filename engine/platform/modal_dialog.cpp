/*
 * Builds a dialog as a tree of elements: a DialogRoot fills the modal layer, and a centred box
 * inside it holds the title, the message and the buttons. ShowModalDialog measures the texts
 * first, sums the box's height from them, then places the rows from the top down. The root itself
 * stands for the open dialog: buttons close it through a Ref that is checked at each press, and
 * OpenModalDialogCount recognises dialogs by that type.
 */
#include "engine/platform/modal_dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

constexpr float kWidth = 1000;
constexpr float kPadding = 40;
constexpr float kTitleSize = 52;
constexpr float kMessageSize = 38;
constexpr float kButtonHeight = 100;
constexpr float kGap = 28;

// The dimmed full-screen root of one dialog; while it is the top one it takes the keys.
class DialogRoot : public ui::Panel {
 public:
  DialogRoot() : ui::Panel("Dialog", Color{0, 0, 0, 0.55f}) {
    SetRaycastTarget(true);
    SetBlocksHitsBelow(true);
  }
  // Left to right.
  std::vector<Ref<ui::Element>> buttons;

  // The keys (and pads) reach the front-most dialog through the canvas's navigator: the first
  // move lands on the main button, going back dismisses without an answer.
  ui::Element* NavigationStart() override {
    // The last button is the right-most one, because ShowModalDialog appends them left to right;
    // it is the positive one only when that is shown.
    return buttons.empty() ? nullptr : buttons.back().Get();
  }
  bool OnNavigateBack() override {
    Destroy();
    return true;
  }

 protected:
  DialogRoot(const DialogRoot&) = default;
  std::unique_ptr<ui::Element> CloneSelf() const override {
    // Plain `new`, since std::make_unique could not reach the protected copy constructor.
    return std::unique_ptr<ui::Element>(new DialogRoot(*this));
  }
};

}  // namespace

ui::Element& ShowModalDialog(ui::Canvas& canvas, const DialogRequest& request) {
  auto& root = canvas.ModalLayer().Add<DialogRoot>();
  root.rect = ui::RectTransform::Stretch();
  Ref<ui::Element> rootRef = root.GetRef();

  // Leaves a margin on narrow canvases: at 720 wide the box is 640 and its content 560; from 1080
  // up it stays at 1000 and 920.
  float width = std::min(kWidth, canvas.CanvasRect().width - 2 * kPadding);
  float inner = width - 2 * kPadding;

  auto& box = root.Add<ui::Image>("Box", Color{0.13f, 0.14f, 0.17f, 1});
  box.cornerRadius = 24;
  auto& title = box.Add<ui::Text>("Title", request.title, kTitleSize);
  title.bold = true;
  title.rect.sizeDelta = {inner, kTitleSize * 1.4f};
  auto& message = box.Add<ui::Text>("Message", request.message, kMessageSize);
  message.color = Color{0.85f, 0.86f, 0.9f, 1};
  message.rect.sizeDelta = {inner, kMessageSize * 1.4f};
  // The message's height follows its wrapped lines (a guess when no font could be opened).
  float messageHeight = std::max(message.PreferredSize().y, kMessageSize * 1.4f);
  // Undoes the one-line minimum above, so that an empty message takes no row.
  if (request.message.empty()) messageHeight = 0;
  float titleHeight = request.title.empty() ? 0 : kTitleSize * 1.4f;

  std::vector<const DialogButton*> shown;
  // This order sets the left-to-right order on screen.
  for (const DialogButton* b : {&request.neutral, &request.negative, &request.positive})
    if (b->Shown()) shown.push_back(b);

  // With a title, a one-line message and buttons: 40 + 72.8 + 28 + 53.2 + 28 + 100 + 40 = 362. The
  // sum must match the steps `place` takes below, or the rows would run into the buttons.
  float height = kPadding + titleHeight + (titleHeight > 0 ? kGap : 0) + messageHeight +
                 (shown.empty() ? 0 : kGap + kButtonHeight) + kPadding;
  box.rect = ui::RectTransform::At({0.5f, 0.5f}, {width, height});

  float y = height - kPadding;  // from the top of the box, down
  // Puts the bottom-left corner of `e` at y - h, then moves y below it by one gap. In the 362 high
  // box the title sits at 249.2 and the message at 168, which is 28 above the buttons' top edge at
  // 140.
  auto place = [&](ui::Element& e, float h) {
    e.rect = ui::RectTransform::At({0, 0}, {inner, h}, {kPadding, y - h});
    e.rect.pivot = {0, 0};
    y -= h + kGap;
  };
  if (titleHeight > 0)
    place(title, titleHeight);
  else
    title.SetActive(false);
  if (messageHeight > 0)
    place(message, messageHeight);
  else
    message.SetActive(false);

  if (!shown.empty()) {
    float gap = 20;
    // With 920 of inner width, three buttons get 293.3 each; two would get 450 and are cut to 360,
    // so their row is 740 wide and starts at x = 220.
    float bw =
        (inner - gap * static_cast<float>(shown.size() - 1)) / static_cast<float>(shown.size());
    bw = std::min(bw, 360.0f);
    float total =
        bw * static_cast<float>(shown.size()) + gap * static_cast<float>(shown.size() - 1);
    float x = kPadding + (inner - total);  // buttons sit at the right, as dialogs have them
    for (const DialogButton* b : shown) {
      bool positive = b == &request.positive;
      auto& button = box.Add<ui::Button>(
          positive ? "Positive" : (b == &request.negative ? "Negative" : "Neutral"),
          positive ? Color{0.26f, 0.5f, 0.86f, 1} : Color{0.24f, 0.26f, 0.31f, 1});
      button.rect = ui::RectTransform::At({0, 0}, {bw, kButtonHeight}, {x, kPadding});
      button.rect.pivot = {0, 0};
      ui::Text& label = button.Label();
      label.text = b->text;
      label.fontSize = 38;
      label.bold = positive;
      std::function<void()> callback = b->onClick;
      // Captures copies, as the press comes after this function has returned and the request may
      // be gone by then. The root is destroyed before the callback runs, so a second press finds
      // no root and cannot answer again.
      button.OnClick.Subscribe([rootRef, callback] {
        ui::Element* r = rootRef.Get();
        if (!r) return;  // already closed this frame
        r->Destroy();
        callback();
      });
      root.buttons.push_back(button.GetRef());
      x += bw + gap;
    }
  }
  return root;
}

void CloseModalDialog(ui::Element& dialog) {
  // A dialog that is already destroyed or has no parent is left alone.
  if (!dialog.IsDestroyed() && dialog.Parent()) dialog.Destroy();
}

int OpenModalDialogCount(ui::Canvas& canvas) {
  int n = 0;
  ui::Element& layer = canvas.ModalLayer();
  // A destroyed dialog can still be among the layer's children, and the layer may hold elements
  // that are not dialogs; neither counts.
  for (std::size_t i = 0; i < layer.ChildCount(); ++i)
    if (!layer.Child(i)->IsDestroyed() && dynamic_cast<DialogRoot*>(layer.Child(i))) ++n;
  return n;
}

}  // namespace eng
