#pragma once
// The game window and its SDL renderer. One per process; the app owns it and registers it as a
// service, so scene systems (world renderer, interface canvas) draw through it. Sizes are pixels
// of the renderer's output (HiDPI aware), with y down as SDL has it.
#include <string>

#include <SDL.h>

#include "engine/core/event.h"

namespace eng {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // `software` forces the software renderer (repeatable pixels under Xvfb). False on failure.
  bool Open(const std::string& title, int width, int height, bool software);
  bool IsOpen() const { return window_ != nullptr; }
  SDL_Window* Sdl() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  int PixelWidth() const;
  int PixelHeight() const;

  // Reads pending SDL events and raises OnSdlEvent for each; false once the user asked to quit.
  bool PumpEvents();
  Event<const SDL_Event&> OnSdlEvent;
  void ToggleFullscreen();

  // Starts a frame (clears), and presents it.
  void BeginDraw();
  void Present();
  // Writes the current back buffer (call before Present) to a PNG file.
  bool SaveScreenshot(const std::string& path);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace eng
