/*
 * Edits a line of text at its end while the canvas has this field focused. OnFocusGained saves the
 * text, OnFocusedFrame applies each frame's keys and typed characters, and OnFocusLost ends the
 * edit, putting the saved text back after Escape. Typing, pasting and both setters go through
 * Clean, so the stored text keeps to the field's limits.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/utf8.h"

namespace eng::ui {

InputField::InputField(std::string name) : Image(std::move(name), {0.1f, 0.11f, 0.13f, 1}) {
  cornerRadius = 10;
  rect.sizeDelta = {480, 72};
}

// Written out so that the state of a running edit and the texture cache are not copied; a new
// setting must be added here or clones lose it.
InputField::InputField(const InputField& o)
    : Image(o),
      placeholder(o.placeholder),
      maxLength(o.maxLength),
      refused(o.refused),
      fontSize(o.fontSize),
      textColor(o.textColor),
      placeholderColor(o.placeholderColor),
      interactable(o.interactable),
      OnValueChanged(o.OnValueChanged),
      OnEndEdit(o.OnEndEdit),
      text_(o.text_) {}

std::unique_ptr<Element> InputField::CloneSelf() const {
  return std::unique_ptr<Element>(new InputField(*this));
}

// Cuts to length last, so removed characters do not use up room: with maxLength 3 and "-" refused,
// "a-bcd" becomes "abc".
std::string InputField::Clean(std::string_view text) const {
  std::string s = utf8::StripControls(text);
  if (!refused.empty())
    std::erase_if(s, [this](char c) { return refused.find(c) != std::string::npos; });
  if (maxLength > 0) s = std::string(utf8::Prefix(s, static_cast<std::size_t>(maxLength)));
  return s;
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Clean(text);
}

void InputField::SetText(std::string text) {
  std::string clean = Clean(text);
  // Compared after cleaning, so typing into a full field raises no event.
  if (clean == text_) return;
  text_ = std::move(clean);
  OnValueChanged.Raise(text_);
}

bool InputField::IsFocused() const {
  Canvas* c = GetCanvas();
  return c && c->Focused() == this;
}

void InputField::OnPointerDown(const PointerEvent&) {
  if (interactable && GetCanvas()) GetCanvas()->SetFocus(this);
}

void InputField::OnFocusGained(Input* input) {
  original_ = text_;
  canceled_ = false;
  if (!input) return;
  input->StartTextInput();
  Rect r = ScreenRect();
  input->SetTextInputRect(r.x, r.y, r.width, r.height);
}

void InputField::OnFocusLost(Input* input) {
  if (input) input->StopTextInput();
  // Restoring goes through SetText, so listeners hear the value change back before OnEndEdit
  // reports the restored text.
  if (canceled_) SetText(original_);
  canceled_ = false;
  OnEndEdit.Raise(text_);
}

void InputField::OnFocusedFrame(Input& input) {
  Canvas* canvas = GetCanvas();
  for (const KeyPress& k : input.KeyPresses()) {
    bool ctrl = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (k.scancode == SDL_SCANCODE_BACKSPACE) {
      std::string t = text_;
      utf8::PopBack(t);
      SetText(t);
    } else if (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) {
      // Consumed because the navigator runs later in the frame, when no field is focused any more,
      // and would take the same key as a press.
      input.ConsumeKeyDown(k.scancode);
      if (canvas) canvas->SetFocus(nullptr);
      return;
    } else if (k.scancode == SDL_SCANCODE_ESCAPE) {
      input.ConsumeKeyDown(k.scancode);
      // Must be set before the focus goes, as OnFocusLost reads it to choose between keeping and
      // restoring.
      canceled_ = true;
      if (canvas) canvas->SetFocus(nullptr);
      return;
    } else if (ctrl && k.scancode == SDL_SCANCODE_V) {
      SetText(text_ + input.ClipboardText());
    }
  }
  // Typed text follows the keys: Backspace and an x in one frame turn "ab" into "ax". Return and
  // Escape leave earlier, so text typed in their frame is not added.
  if (!input.TextTyped().empty()) SetText(text_ + input.TextTyped());
}

void InputField::Draw(DrawContext& ctx) {
  Image::Draw(ctx);
  bool focused = IsFocused();
  const std::string& shown = text_.empty() && !focused ? placeholder : text_;
  Rect r = ScreenRect();
  float pad = 16 * ctx.scale;
  Rect inner{r.x + pad, r.y, r.width - 2 * pad, r.height};
  TextStyle style;
  style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ctx.scale)));
  style.richText = false;
  Vec2 size;
  SDL_Texture* tex = shown.empty() ? nullptr : cache_.Get(ctx, shown, style, &size);
  // Long text shows its end, where the typing happens.
  float x = std::round(std::min(inner.x, inner.x + inner.width - size.x));
  float y = std::round(r.y + (r.height - size.y) / 2);
  SDL_Rect clip = ctx.ToSdl(inner);
  if (ctx.renderer) SDL_RenderSetClipRect(ctx.renderer, &clip);
  if (tex)
    ctx.DrawTexture(tex, {x, y, size.x, size.y}, text_.empty() ? placeholderColor : textColor);
  // The caret shows for the first 0.55 of each second.
  if (focused && std::fmod(ctx.time, 1.0) < 0.55) {
    float h = static_cast<float>(style.pixelSize) * 1.1f;
    float cx = text_.empty() ? inner.x : x + size.x + 2;
    ctx.FillRect(
        {std::round(cx), std::round(r.y + (r.height - h) / 2), std::max(2.0f, ctx.scale * 2), h},
        textColor);
  }
  // Lifted again so that elements drawn later are not cut to this field.
  if (ctx.renderer) SDL_RenderSetClipRect(ctx.renderer, nullptr);
}

}  // namespace eng::ui
