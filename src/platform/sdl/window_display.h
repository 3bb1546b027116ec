// The preview in a window of its own (SDL2), for machines with a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/preview_display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace trellis::sdl {

class WindowDisplay final : public PreviewDisplay {
 public:
  // nullptr when the video subsystem cannot start (no display to talk to).
  // `keys`: a terminal whose key presses end the wait as well as the
  // window's, -1 for none; it stays owned by the caller.
  [[nodiscard]] static std::unique_ptr<WindowDisplay> create(int keys = -1);
  ~WindowDisplay() override;

  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Opens a window of a comfortable size (three quarters of the desktop's
  // height, in 4:3), titled with the caption; it may be resized, the
  // picture keeps its proportions.
  void open(const Framebuffer& framebuffer, std::string_view caption) override;
  // Renders and presents the picture.
  void show(const Framebuffer& framebuffer) override;
  // Until a key is pressed in the window (or on the terminal), or the
  // window is closed. Redraws when the window is exposed or resized.
  void waitForKey() override;
  // Closes the window; the console was never touched.
  void close() override;

  // Renders the picture into the window without presenting it, and reads
  // the rendered pixels back (0xAARRGGBB, row by row). For tests.
  void renderFrame(const Framebuffer& framebuffer);
  [[nodiscard]] std::vector<std::uint32_t> readPixels(int& width, int& height) const;
  // The open window, nullptr between previews.
  [[nodiscard]] SDL_Window* window() const { return window_; }

 private:
  explicit WindowDisplay(int keys) : keys_(keys) {}
  void present();

  int keys_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  const Framebuffer* shown_ = nullptr;
  std::vector<std::uint32_t> pixels_;
};

// The window back end as the screen factory takes it (through the
// module's entry point, platform/window_module.h): opens the controlling
// terminal for keys as well.
[[nodiscard]] std::unique_ptr<PreviewDisplay> openWindowDisplay();

}  // namespace trellis::sdl
