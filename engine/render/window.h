#pragma once
// The game window and its SDL renderer. One per process; the app owns it and registers it as a
// service, so scene systems (world renderer, interface canvas) draw through it. Sizes are pixels
// of the renderer's output (HiDPI aware), with y down as SDL has it.
//
// Open initialises SDL's video and game controller parts, sets the touch hints (a tap must not
// also arrive as a mouse click, nor a click as a touch), creates a resizable HiDPI window and a
// renderer (vsync when the hardware renderer is used; `software` forces the software renderer for
// repeatable pixels under Xvfb) and stops SDL's text input until a text field asks for it.
// F11 and Alt+Enter toggle fullscreen inside PumpEvents. The art textures live in Art() and are
// freed before the renderer.
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/event.h"

namespace eng {

class ArtCache;

class Window {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // `software` forces the software renderer (repeatable pixels under Xvfb). False on failure.
  bool Open(const std::string& title, int width, int height, bool software);
  // Draws into a surface of its own instead of a window (the software renderer; benchmarks and
  // pictures without a display). False on failure.
  bool OpenOffscreen(int width, int height);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  SDL_Window* Sdl() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  int PixelWidth() const;
  int PixelHeight() const;
  bool IsSoftware() const { return software_; }
  // Whether presenting waits for the display (then the loop needs no frame cap of its own).
  bool HasVsync() const { return vsync_; }
  // The display's refresh rate in Hz, 60 when unknown.
  int RefreshRate() const;
  bool IsMinimized() const;
  bool HasFocus() const;

  // Reads pending SDL events and raises OnSdlEvent for each; false once the user asked to quit.
  bool PumpEvents();
  Event<const SDL_Event&> OnSdlEvent;
  void ToggleFullscreen();
  bool IsFullscreen() const { return fullscreen_; }

  // Starts a frame (clears), and presents it.
  void BeginDraw();
  void Present();
  // Writes the current back buffer (call before Present) to a PNG file.
  bool SaveScreenshot(const std::string& path);

  // The textures of the procedural art on this window's renderer.
  ArtCache& Art();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* offscreen_ = nullptr;
  std::unique_ptr<ArtCache> art_;
  bool fullscreen_ = false;
  bool software_ = false;
  bool vsync_ = false;
  bool sdlStarted_ = false;
};

}  // namespace eng
